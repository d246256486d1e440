#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/TextLayout.h"

class Font;

/// A label in the interface font, laid out in its element's rectangle, with the rich-text mark-up of RichText
/// and a drop shadow so it reads over the machine. It lets the pointer through unless `raycastTarget` is set.
class Text final : public ComponentT<Text, Graphic> {
public:
    std::string text;
    float fontSize = 36.0f;  ///< canvas units per em
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;      ///< break lines at the rectangle's width
    bool richText = true;  ///< read mark-up; false shows it as typed
    float lineSpacing = 1.0f;
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.55f};  ///< alpha 0: no shadow
    glm::vec2 shadowOffset{3.0f, -4.0f};             ///< canvas units

    Text() { raycastTarget = false; }

    /// Where the characters go in the element's own frame.
    TextLayoutResult Layout(const Font& font) const;
    void Paint(DrawList2D& list, const UiPaintContext& context) const override;
};
