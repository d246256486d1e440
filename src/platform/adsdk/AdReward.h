#pragma once

#include <string>

/// The reward an ad unit is set up to grant; the game decides the real prize itself.
struct AdReward {
    std::string label;
    int amount = 0;

    bool IsValid() const { return !label.empty() && amount > 0; }
};
