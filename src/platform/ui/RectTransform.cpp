/*
 * Layout is worked out on demand by walking up the parents: rect() gives an element's size from
 * its parent's, LocalToParent() places it, and LocalToCanvas() chains those placements. Nothing is
 * cached, so changes show at the next call, and the walk ends at a Canvas or where a parent has no
 * RectTransform.
 */
#include "platform/ui/RectTransform.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

// The pivot can keep its value, since rect() and LocalToParent() both use it and its effect
// cancels out.
void RectTransform::StretchToParent() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    anchoredPosition = glm::vec2(0.0f);
    sizeDelta = glm::vec2(0.0f);
}

UiRect RectTransform::rect() const {
    if (const Canvas* canvas = gameObject().GetComponent<Canvas>()) return UiRect{glm::vec2(0.0f), canvas->size()};
    const RectTransform* parent = parentRect();
    const glm::vec2 parentSize = parent ? parent->rect().size : glm::vec2(0.0f);
    // Anchors 0 to 1 in a parent 800 wide with sizeDelta -40 give 760; equal anchors leave just
    // sizeDelta.
    const glm::vec2 size = (anchorMax - anchorMin) * parentSize + sizeDelta;
    return UiRect{-pivot * size, size};
}

RectTransform* RectTransform::parentRect() const {
    if (gameObject().GetComponent<Canvas>()) return nullptr;
    const GameObject* parent = transform().parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

glm::mat3 RectTransform::LocalToParent() const {
    if (gameObject().GetComponent<Canvas>()) return glm::mat3(1.0f);
    const RectTransform* parent = parentRect();
    const UiRect area = parent ? parent->rect() : UiRect{};
    const glm::vec2 low = area.min + area.size * anchorMin;
    const glm::vec2 high = area.min + area.size * anchorMax;
    const glm::vec2 position = low + (high - low) * pivot + anchoredPosition;

    const glm::mat3 turn = glm::mat3_cast(transform().localRotation());
    const glm::vec3 scale = transform().localScale();
    glm::mat3 matrix(1.0f);
    // Only the x and y parts of the rotated axes are kept, as the layout is flat.
    matrix[0] = glm::vec3(glm::vec2(turn[0]) * scale.x, 0.0f);
    matrix[1] = glm::vec3(glm::vec2(turn[1]) * scale.y, 0.0f);
    matrix[2] = glm::vec3(position, 1.0f);
    return matrix;
}

glm::mat3 RectTransform::LocalToCanvas() const {
    const RectTransform* parent = parentRect();
    // The element's own step stands on the right, so it applies first.
    return parent ? parent->LocalToCanvas() * LocalToParent() : LocalToParent();
}

std::array<glm::vec2, 4> RectTransform::CanvasCorners() const {
    const glm::mat3 toCanvas = LocalToCanvas();
    const UiRect own = rect();
    const auto map = [&](glm::vec2 point) { return glm::vec2(toCanvas * glm::vec3(point, 1.0f)); };
    return {map(own.min), map(glm::vec2(own.max().x, own.min.y)), map(own.max()),
            map(glm::vec2(own.min.x, own.max().y))};
}
