#pragma once

#include "platform/core/Component.h"

/// Removes its effect object 2 seconds after the object is created.
class CoinCollectEffect final : public ComponentT<CoinCollectEffect> {
public:
    static constexpr float kLifetimeSeconds = 2.0f;

protected:
    void Awake() override;
};
