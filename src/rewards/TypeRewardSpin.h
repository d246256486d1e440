#pragma once

#include <cstdint>

/// What a sector of the fortune wheel pays.
enum class TypeRewardSpin : std::int32_t {
    Pass = 0,  ///< nothing
    Gold = 1,  ///< coins
};
