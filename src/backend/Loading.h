#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SingleInstance.h"

class Slider;

/// The loading screen of the start-up scene: fills its bar and opens the game scene once, on the first frame in
/// which the bar is full and the backend's data has arrived.
class Loading final : public ComponentT<Loading>, public SingleInstance<Loading> {
public:
    static constexpr int kGameSceneIndex = 1;

    Handle<Slider> slider_Loading;  ///< value range 0 to 100
    float maxLoadingTime = 3.0f;    ///< seconds of game time the bar takes to fill
    bool isBarLoaded = false;
    bool isDataRetrieved = false;  ///< set by the backend manager when the level has arrived

    /// The bar's value at progress `p` (0..1): ahead of a straight line in the middle, 100 at the end.
    static float BarValue(float p);
    bool isLoaded() const { return loaded; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Routine FillBar();

    bool loaded = false;
};
