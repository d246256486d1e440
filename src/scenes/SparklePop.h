#pragma once

#include "platform/core/Component.h"

/// A payout's sparkle: its object grows from `startScale` to `endScale` while the mesh renderers on it and its
/// children fade out, over `duration` seconds of game time; then they stay hidden.
class SparklePop final : public ComponentT<SparklePop> {
public:
    float duration = 0.6f;
    float startScale = 0.3f;
    float endScale = 1.4f;

protected:
    void Start() override;
    void Update() override;

private:
    void Show(float progress);

    float elapsed = 0.0f;
};
