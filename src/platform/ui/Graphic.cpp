#include "platform/ui/Graphic.h"

#include <glm/geometric.hpp>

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
