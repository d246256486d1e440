/*
 * The slice is drawn as a fan of triangles around the centre of the element's rectangle. Points
 * are worked out in the element's own frame and then mapped to the screen, so the slice follows
 * the element's scale and rotation.
 */
#include "platform/ui/PieSlice.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/RectTransform.h"

void PieSlice::Paint(DrawList2D& list, const UiPaintContext& context) const {
    const RectTransform* element = gameObject().GetComponent<RectTransform>();
    if (!element || sweepDegrees <= 0.0f) return;
    const UiRect area = element->rect();
    const glm::vec2 centre = area.center();
    const float radius = std::min(area.size.x, area.size.y) * 0.5f;
    const auto toScreen = [&](glm::vec2 point) { return glm::vec2(context.toScreen * glm::vec3(point, 1.0f)); };
    const auto rim = [&](float degrees) {
        const float radians = glm::radians(degrees);
        return toScreen(centre + radius * glm::vec2(std::cos(radians), std::sin(radians)));
    };
    // Rounding up keeps each piece within the step, and the sweep is then shared equally: 45
    // degrees at step 3 gives 15 pieces, 46 gives 16 of 2.875. The 0.1 floor guards against a zero
    // or negative step.
    const int pieces = std::max(1, static_cast<int>(std::ceil(sweepDegrees / std::max(0.1f, stepDegrees))));
    const float piece = sweepDegrees / static_cast<float>(pieces);
    const glm::vec2 hub = toScreen(centre);
    const glm::vec4 drawn = DrawColor(color, context);
    // Each piece is a triangle: a quad whose first two corners meet at the hub.
    for (int i = 0; i < pieces; ++i) {
        Quad2D quad;
        const float from = startDegrees + piece * static_cast<float>(i);
        quad.corners = {hub, hub, rim(from), rim(from + piece)};
        quad.color = drawn;
        list.Add(quad);
    }
}
