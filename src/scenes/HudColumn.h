#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class AnimUIMove;
class RectTransform;

/// Puts a side column of the HUD where the screen's shape wants it and has it slide in from beyond the screen's
/// edge: on a phone down the screen's edge, over the cabinet's side; in a window wide enough, beside the machine
/// and larger. A column whose screen changes shape slides into its new place.
class HudColumn final : public ComponentT<HudColumn> {
public:
    bool left = true;
    Handle<AnimUIMove> slide;

    /// Beside the machine, the columns grow by this much.
    static constexpr float kWideScale = 1.5f;
    /// Half the machine's width on the screen: it fills the reference width, whatever the screen's shape.
    static constexpr float kMachineHalfWidth = 540.0f;
    static constexpr float kGapToMachine = 40.0f;

    /// Whether a canvas this wide puts the columns beside the machine.
    static bool IsWide(float canvasWidth);

protected:
    void Start() override;
    void Update() override;

private:
    void Place(float canvasWidth);

    float placedWidth = -1.0f;  // the canvas width the column is placed for
};
