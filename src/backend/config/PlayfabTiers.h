#pragma once

#include <map>
#include <string>

/// The country lists of the three tiers: keys are two-letter country codes, compared exactly; values are unused.
struct PlayfabTiers {
    std::map<std::string, std::string> Tier1;
    std::map<std::string, std::string> Tier2;
    std::map<std::string, std::string> Tier3;

    bool operator==(const PlayfabTiers&) const = default;
};
