#include "platform/ui/Graphic.h"

#include <glm/geometric.hpp>

#include "platform/render/DrawList2D.h"
#include "platform/ui/UiRect.h"

glm::vec4 Graphic::DrawColor(glm::vec4 base, const UiPaintContext& context) const {
    glm::vec4 drawn = base;
    if (context.greyed) {
        // A disabled control loses most of its colour and some brightness, so it reads as off at a glance.
        const float luminance = glm::dot(glm::vec3(drawn), glm::vec3(0.299f, 0.587f, 0.114f));
        drawn = glm::vec4(glm::mix(glm::vec3(drawn), glm::vec3(luminance), 0.85f) * 0.7f, drawn.a);
    }
    drawn.a *= context.alpha;
    return drawn;
}

Quad2D Graphic::QuadOver(const UiRect& area, const UiPaintContext& context) const {
    const auto toScreen = [&](glm::vec2 point) { return glm::vec2(context.toScreen * glm::vec3(point, 1.0f)); };
    Quad2D quad;
    quad.corners = {toScreen(area.min), toScreen({area.max().x, area.min.y}), toScreen(area.max()),
                    toScreen({area.min.x, area.max().y})};
    quad.color = DrawColor(color, context);
    return quad;
}
