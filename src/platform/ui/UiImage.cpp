/*
 * Paints one quad over the element's rectangle, with optional rounding, rim and icon.
 */
#include "platform/ui/UiImage.h"

#include "platform/core/GameObject.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiResources.h"

void UiImage::Paint(DrawList2D& list, const UiPaintContext& context) const {
    const RectTransform* element = gameObject().GetComponent<RectTransform>();
    if (!element) return;
    Quad2D quad = QuadOver(element->rect(), context);
    // Radius and rim are handed over in pixels: 8 canvas units at 1.5 pixels per unit become 12.
    quad.cornerRadius = cornerRadius * context.pixelsPerUnit;
    quad.outlineWidth = outlineWidth * context.pixelsPerUnit;
    if (icon != IconKind::None && context.resources) quad.texture = context.resources->icons().Get(icon);
    list.Add(quad);
}
