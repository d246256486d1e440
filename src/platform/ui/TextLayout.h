#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/RichText.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/UiRect.h"

class Font;

/// One character placed by a layout: the pen position on its baseline, in the box's frame.
struct PlacedGlyph {
    char32_t codepoint = 0;
    glm::vec2 pen{0.0f};
    float size = 0.0f;
    glm::vec4 color{1.0f};
};

/// Lines of placed characters (spaces and line breaks are not placed).
struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    int lineCount = 0;
    glm::vec2 extent{0.0f};  ///< width of the longest line and height of all lines
};

/// Places runs of text in a box: explicit line breaks, word wrapping at the box's width (a word longer than
/// the width breaks between characters), then each line aligned. Text that does not fit overflows the box.
class TextLayout {
public:
    static TextLayoutResult Layout(const std::vector<TextRun>& runs, const Font& font, UiRect box, TextAnchor anchor,
                                   bool wrap, float lineSpacing = 1.0f);
};
