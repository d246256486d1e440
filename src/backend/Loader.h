#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class Slider;

/// A plain timed loading bar that does not wait for data: after a second it fills over `loadTime` and then
/// opens the game scene.
class Loader final : public ComponentT<Loader> {
public:
    static constexpr int kGameSceneIndex = 1;
    static constexpr float kStartDelay = 1.0f;

    float loadTime = 2.0f;  ///< seconds
    Handle<Slider> slider;

protected:
    void Start() override;
};
