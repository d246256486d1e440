#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class RectTransform;

/// A bar that shows `value` between `minValue` and `maxValue` by stretching its fill element from the left:
/// the fill's right anchor follows the value's fraction of the range.
class Slider final : public ComponentT<Slider> {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    Handle<RectTransform> fillRect;  ///< may be missing: the value still holds

    float value() const;
    /// Clamped to the range; moves the fill.
    void SetValue(float newValue);
    /// The value's place in the range, 0..1 (0 for an empty range).
    float normalizedValue() const;

    void RemapReferences(const CloneMap& map) override { fillRect = map.Remap(fillRect); }

private:
    void OnEnable() override { ApplyFill(); }
    void ApplyFill();

    float current = 0.0f;
};
