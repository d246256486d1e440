#pragma once

#include "platform/core/Component.h"

/// On the level-up particle effect: the effect removes itself a while after it was made.
class LevelUpEffect final : public ComponentT<LevelUpEffect> {
public:
    static constexpr float kLifetimeSeconds = 12.0f;

protected:
    void Awake() override;
};
