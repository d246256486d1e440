#pragma once

#include "platform/core/Component.h"

/// Opacity and pointer rules over an element and everything below it. Nested groups multiply their opacity.
/// While visible (opacity above 0) and `blocksRaycasts`, the group's own rectangle takes presses, so a popup's
/// group keeps taps off the playfield behind it; a hidden group lets the pointer through.
class CanvasGroup final : public ComponentT<CanvasGroup> {
public:
    float alpha = 1.0f;          ///< 0..1, multiplies the colour alpha of every graphic below
    bool interactable = true;    ///< false: buttons below neither take clicks nor look active
    bool blocksRaycasts = true;  ///< false: nothing below takes the pointer

    bool isVisible() const { return alpha > 0.0f; }
};
