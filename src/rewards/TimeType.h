#pragma once

#include <cstdint>

/// The unit of a timed button's waiting time.
enum class TimeType : std::int32_t {
    Hours = 0,
    Minutes = 1,
};
