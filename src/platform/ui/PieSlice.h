#pragma once

#include "platform/ui/Graphic.h"

/// Fills a slice of the disc inscribed in its element, as the face of a wheel's sector: from `startDegrees`
/// (counter-clockwise from the element's right) through `sweepDegrees` counter-clockwise. Its edges are not
/// smoothed, so a wheel lays its rim and dividers over them.
class PieSlice final : public ComponentT<PieSlice, Graphic> {
public:
    float startDegrees = 0.0f;
    float sweepDegrees = 45.0f;
    float stepDegrees = 3.0f;  ///< the arc is drawn as straight pieces at most this wide

    PieSlice() { raycastTarget = false; }

    void Paint(DrawList2D& list, const UiPaintContext& context) const override;
};
