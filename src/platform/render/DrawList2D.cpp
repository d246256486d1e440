/*
 * Builds solid-colour quads, listing corners counter-clockwise from the bottom-left.
 */
#include "platform/render/DrawList2D.h"

#include <cmath>

Quad2D Quad2D::Rect(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
    Quad2D quad;
    quad.corners = {min, glm::vec2(max.x, min.y), max, glm::vec2(min.x, max.y)};
    quad.color = color;
    return quad;
}

Quad2D Quad2D::Rotated(glm::vec2 centre, glm::vec2 size, float radians, glm::vec4 color) {
    // These are half-extents along the turned axes: size (4, 2) at 0 radians gives right (2, 0)
    // and up (0, 1).
    const glm::vec2 right = glm::vec2(std::cos(radians), std::sin(radians)) * (size.x * 0.5f);
    const glm::vec2 up = glm::vec2(-std::sin(radians), std::cos(radians)) * (size.y * 0.5f);
    Quad2D quad;
    quad.corners = {centre - right - up, centre + right - up, centre + right + up, centre - right + up};
    quad.color = color;
    return quad;
}
