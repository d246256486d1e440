#include "platform/ui/UiImage.h"

#include "platform/core/GameObject.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiResources.h"

void UiImage::Paint(DrawList2D& list, const UiPaintContext& context) const {
    const RectTransform* element = gameObject().GetComponent<RectTransform>();
    if (!element) return;
    const UiRect area = element->rect();
    const auto toScreen = [&](glm::vec2 point) { return glm::vec2(context.toScreen * glm::vec3(point, 1.0f)); };
    Quad2D quad;
    quad.corners = {toScreen(area.min), toScreen({area.max().x, area.min.y}), toScreen(area.max()),
                    toScreen({area.min.x, area.max().y})};
    quad.color = DrawColor(color, context);
    quad.cornerRadius = cornerRadius * context.pixelsPerUnit;
    quad.outlineWidth = outlineWidth * context.pixelsPerUnit;
    if (icon != IconKind::None && context.resources) quad.texture = context.resources->icons().Get(icon);
    list.Add(quad);
}
