#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Component.h"

/// The root of an interface hierarchy: its children are laid out on a reference canvas (1080×1920 units by
/// default) that is scaled uniformly so that the whole reference area fits the screen; the canvas extends past
/// the reference on the screen's longer side. Canvas units have their origin at the screen's bottom-left, y up.
class Canvas final : public ComponentT<Canvas> {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    int sortingOrder = 0;  ///< canvases with a higher order are drawn later, over the others

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// The canvas's extent in canvas units (at least the reference resolution on each axis).
    glm::vec2 size() const;
};
