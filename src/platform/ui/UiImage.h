#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/IconKind.h"

/// Fills its element's rectangle: a solid colour, a rounded rectangle (a pill when the radius is half the short
/// side), an outline, or a procedural icon tinted by `color`. Named apart from the renderer's Image (a picture
/// read back from the screen).
class UiImage final : public ComponentT<UiImage, Graphic> {
public:
    float cornerRadius = 0.0f;  ///< canvas units
    float outlineWidth = 0.0f;  ///< canvas units; above 0 draws only a rim this wide
    IconKind icon = IconKind::None;

    void Paint(DrawList2D& list, const UiPaintContext& context) const override;
};
