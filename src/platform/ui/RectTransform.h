#pragma once

#include <array>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"

/// Where an interface element sits inside its parent's rectangle. Anchors are fractions of the parent's
/// rectangle (equal anchors pin a point, different ones stretch); the pivot is the fraction of the element's own
/// rectangle that its anchored position places, and about which it scales and turns. Scale and rotation are the
/// GameObject's Transform (local scale x/y, rotation about z), so transform tweens work on interface elements.
/// The element on a Canvas object is the canvas itself and is sized by it.
class RectTransform final : public ComponentT<RectTransform> {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};  ///< canvas units from the anchor reference point to the pivot
    glm::vec2 sizeDelta{100.0f};       ///< canvas units added to the anchors' span (the size, for pinned anchors)

    /// Anchors, pivot and position so that the element fills its parent.
    void StretchToParent();

    /// The element's rectangle in its own frame (the pivot at the origin), in canvas units.
    UiRect rect() const;
    /// The parent element, or null on a canvas root (or an element outside any canvas).
    RectTransform* parentRect() const;
    /// Maps the element's own frame to its parent's frame (canvas units).
    glm::mat3 LocalToParent() const;
    /// Maps the element's own frame to canvas units (the whole parent chain).
    glm::mat3 LocalToCanvas() const;
    /// The rectangle's corners on the canvas: bottom-left, bottom-right, top-right, top-left.
    std::array<glm::vec2, 4> CanvasCorners() const;
};
