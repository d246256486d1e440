#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"

class DrawList2D;
class UiResources;
struct Quad2D;
struct UiRect;

/// How an element is being drawn this frame: where its frame lands on the screen and what its ancestors add.
struct UiPaintContext {
    glm::mat3 toScreen{1.0f};  ///< the element's own frame (canvas units) to screen pixels
    float pixelsPerUnit = 1.0f;
    float alpha = 1.0f;   ///< product of the CanvasGroup opacities above
    bool greyed = false;  ///< inside a button that cannot be clicked
    UiResources* resources = nullptr;
};

/// Something an interface element draws: an image, a text, a particle burst. Drawn in hierarchy order (parents
/// first, then children in order), so later elements cover earlier ones.
class Graphic : public Component {
public:
    glm::vec4 color{1.0f};      ///< sRGB, straight alpha
    bool raycastTarget = true;  ///< takes the pointer where it is drawn (even when fully transparent)

    /// Appends this graphic's quads.
    virtual void Paint(DrawList2D& list, const UiPaintContext& context) const = 0;

    /// `color` as drawn under `context`: faded by the groups and greyed in a disabled button.
    glm::vec4 DrawColor(glm::vec4 base, const UiPaintContext& context) const;
    /// A quad over `area` (the element's own frame) in `color` as drawn under `context`.
    Quad2D QuadOver(const UiRect& area, const UiPaintContext& context) const;
};
