#pragma once

#include "platform/core/Component.h"

/// The capture pause key: space stops the game clock and starts it again, for recording footage.
class CPI final : public ComponentT<CPI> {
protected:
    void Awake() override;
    void Update() override;
};
