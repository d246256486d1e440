/*
 * Paint compares the cached texture's size with the element's size in screen pixels, has
 * DrawPicture render the mesh again when they differ, and adds one textured quad. A counter shared
 * by all instances limits how many renders Paint starts in a frame.
 */
#include "platform/ui/MeshPicture.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/MeshPortrait.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr int kLargestSide = 512;  // pixels; past this a picture costs more than it shows

// How many pictures have been drawn in the frame `frame`.
struct FrameBudget {
    std::int64_t frame = -1;
    int drawn = 0;
};
FrameBudget budget;

}  // namespace

void MeshPicture::DrawPicture(glm::ivec2 pixels) const {
    if (!mesh) return;
    PortraitView view;
    view.turn = turn;
    // Must stay the same clamp as in Paint's size test; otherwise an oversized or empty element
    // would look stale at every paint.
    view.size = glm::clamp(pixels, glm::ivec2(1), glm::ivec2(kLargestSide));
    texture = MeshPortrait::Render(*mesh, material, view);
}

void MeshPicture::Paint(DrawList2D& list, const UiPaintContext& context) const {
    const RectTransform* element = gameObject().GetComponent<RectTransform>();
    if (!element || !mesh) return;
    const UiRect area = element->rect();
    const glm::ivec2 pixels(static_cast<int>(std::lround(area.size.x * context.pixelsPerUnit)),
                            static_cast<int>(std::lround(area.size.y * context.pixelsPerUnit)));
    const bool stale = !texture || glm::ivec2(texture->width(), texture->height()) !=
                                       glm::clamp(pixels, glm::ivec2(1), glm::ivec2(kLargestSide));
    if (stale) {
        if (budget.frame != Time::frameCount()) budget = {Time::frameCount(), 0};
        // With the budget spent, an older picture is still shown, stretched to the new area; only
        // an element with no picture yet is skipped.
        if (budget.drawn >= kPicturesPerFrame) {
            if (!texture) return;  // its turn comes in a later frame
        } else {
            ++budget.drawn;
            DrawPicture(pixels);
        }
    }
    Quad2D quad = QuadOver(area, context);
    quad.texture = texture.get();
    list.Add(quad);
}
