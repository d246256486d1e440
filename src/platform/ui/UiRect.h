#pragma once

#include <glm/vec2.hpp>

/// An axis-aligned rectangle in some 2D frame: its bottom-left corner and its size.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    /// Edges included, so a press on a button's border still hits it.
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x && point.y <= min.y + size.y;
    }
    bool operator==(const UiRect&) const = default;
};
