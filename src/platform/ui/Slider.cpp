/*
 * Keeps a number within its bounds and mirrors its place between them into the fill's right
 * anchor.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

// The bounds are sorted first because std::clamp needs low <= high; reading clamps again, so a
// range changed after SetValue still holds.
float Slider::value() const { return std::clamp(current, std::min(minValue, maxValue), std::max(minValue, maxValue)); }

void Slider::SetValue(float newValue) {
    current = newValue;
    current = value();
    ApplyFill();
}

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    return range == 0.0f ? 0.0f : std::clamp((value() - minValue) / range, 0.0f, 1.0f);
}

void Slider::ApplyFill() {
    RectTransform* fill = fillRect.Get();
    if (!fill) return;
    fill->anchorMin.x = 0.0f;
    fill->anchorMax.x = normalizedValue();
}
