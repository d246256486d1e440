#pragma once

#include <cstdint>
#include <string>

/// One surprise-gift stage: from `level` on, claiming the gift opens `url` (empty when the title data gave none).
struct PlayfabSurpriseStages {
    std::int32_t level = 0;
    std::string url;

    bool operator==(const PlayfabSurpriseStages&) const = default;
};
