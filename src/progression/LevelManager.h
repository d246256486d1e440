#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

/// The player's experience points.
class LevelManager final : public ComponentT<LevelManager>, public SingleInstance<LevelManager> {
public:
    std::int32_t currentPoints = 0;  ///< XP over the whole game; stored as "LevelProgression"

    /// Adds paid-out experience points and stores the total.
    void AddLevelPoints(std::int32_t amount);

protected:
    void Awake() override;
};
