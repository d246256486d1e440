/*
 * Places styled text in a box in three steps. The runs are decoded into one flat list of
 * characters, each carrying its own size and colour, so a line or a word may span several runs.
 * LineBreaker then cuts that list into index ranges and measures them. Finally the block of lines
 * is aligned vertically, each line horizontally, and a pen walks along each baseline. The y axis
 * points up, so lines go downwards by subtraction.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/ui/Font.h"

namespace {

struct Character {
    char32_t codepoint;
    float size;
    glm::vec4 color;
};

/// Decodes UTF-8; a malformed sequence becomes U+FFFD and the walk goes on at the next byte.
void Decode(const TextRun& run, std::vector<Character>& out) {
    const std::string& text = run.text;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
        // sequence, such as a stray continuation byte.
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        char32_t codepoint = 0xFFFD;
        // These defaults stand for a bad or cut-off sequence: one replacement character, one byte
        // consumed, so the loop always advances.
        int used = 1;
        if (length == 1) {
            codepoint = lead;
        } else if (length > 1 && i + static_cast<std::size_t>(length) <= text.size()) {
            // The mask drops the length bits, and each following byte adds six more. For C3 A9, C3
            // & 1F is 3, then (3 << 6) | 29 gives E9, which is é.
            char32_t value = lead & (0xFF >> (length + 1));
            bool valid = true;
            for (int k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
                valid = valid && (next & 0xC0) == 0x80;
                value = (value << 6) | (next & 0x3F);
            }
            if (valid) {
                codepoint = value;
                used = length;
            }
        }
        out.push_back(Character{codepoint, run.size, run.color});
        i += static_cast<std::size_t>(used);
    }
}

struct Line {
    std::size_t begin = 0;  // characters [begin, end) of the text, line break and trailing spaces excluded
    std::size_t end = 0;
    float width = 0.0f;
    float ascent = 0.0f;
    float height = 0.0f;
};

// TextAnchor lists three rows (upper, middle, lower) of three columns (left, centre, right).
float Horizontal(TextAnchor anchor) { return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f; }

// 1 is the top row and 0 the bottom one. MiddleRight has the value 5: 5 / 3 is 1, giving 0.5 here,
// and 5 % 3 is 2, giving 1.0 in Horizontal.
float Vertical(TextAnchor anchor) { return 1.0f - static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f; }

// Splits the characters into lines greedily, filling each as far as it goes. It keeps references
// to the text and the font, so both must outlive it. A maxWidth of 0 turns wrapping off and leaves
// only explicit line breaks.
class LineBreaker {
public:
    LineBreaker(const std::vector<Character>& text, const Font& font, float maxWidth, float lineSpacing)
        : text(text), font(font), maxWidth(maxWidth), lineSpacing(lineSpacing) {}

    std::vector<Line> Break() {
        std::vector<Line> lines;
        std::size_t start = 0;
        bool lineBreak = false;
        // Text that ends in a line break gets one more, empty line. For "a\n" the first line
        // leaves start at 2, equal to the size, with lineBreak set, so the loop runs again; that
        // pass clears lineBreak and moves start to 3, which ends it.
        do {
            lines.push_back(NextLine(start, start, lineBreak));
        } while (start < text.size() || (lineBreak && start == text.size()));
        return lines;
    }

private:
    // The advance includes kerning towards the next character, so it suits only a character that
    // has a neighbour on its line.
    float Step(std::size_t i) const {
        const Character& c = text[i];
        float step = font.Advance(c.codepoint, c.size);
        if (i + 1 < text.size()) step += font.Kerning(c.codepoint, text[i + 1].codepoint, c.size);
        return step;
    }

    /// The line starting at `start`; `next` receives where the following line starts, `lineBreak` whether this
    /// line ended at a line break.
    Line NextLine(std::size_t start, std::size_t& next, bool& lineBreak) const {
        lineBreak = false;
        Line line;
        line.begin = start;
        float width = 0.0f;
        std::size_t lastSpace = std::string::npos;
        std::size_t i = start;
        for (; i < text.size(); ++i) {
            const char32_t codepoint = text[i].codepoint;
            if (codepoint == U'\n') break;
            const float step = Step(i);
            // Spaces do not overflow, since trailing ones are trimmed anyway. The test uses the
            // bare advance because a character that ends the line has no kerning after it.
            const bool overflows =
                wrap() && codepoint != U' ' && width + font.Advance(codepoint, text[i].size) > maxWidth;
            // The first character is accepted even when it is wider than the box; otherwise the
            // line would stay empty and Break would never advance.
            if (overflows && i > start) {
                // Break at the last space if the line has one and skip the spaces after it, so the
                // next line starts with a word. Without a space the word itself is split before
                // this character.
                if (lastSpace != std::string::npos) {
                    line.end = lastSpace;
                    next = lastSpace + 1;
                    while (next < text.size() && text[next].codepoint == U' ') ++next;
                } else {
                    line.end = i;
                    next = i;
                }
                Finish(line);
                return line;
            }
            if (codepoint == U' ') lastSpace = i;
            width += step;
        }
        line.end = i;
        lineBreak = i < text.size();
        next = i + 1;  // past the line break, or past the end
        Finish(line);
        return line;
    }

    bool wrap() const { return maxWidth > 0.0f; }

    // Trims trailing spaces and then measures again, because the width summed while breaking may
    // include those spaces and kerning across the line's end. The largest character sets the
    // ascent and height of the whole line.
    void Finish(Line& line) const {
        while (line.end > line.begin && text[line.end - 1].codepoint == U' ') --line.end;
        line.width = 0.0f;
        float tallest = 0.0f;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            line.width += i + 1 < line.end ? Step(i) : font.Advance(text[i].codepoint, text[i].size);
            tallest = std::max(tallest, text[i].size);
        }
        // A line with no characters left still needs a height. It takes the size at its start,
        // which for a blank line is that of the line break itself, or of the last character when
        // the line lies past the end.
        if (tallest == 0.0f) tallest = SizeAt(line.begin);
        line.ascent = font.ascender(tallest);
        line.height = font.lineHeight(tallest) * lineSpacing;
    }

    /// The size in force at a character, for empty lines.
    float SizeAt(std::size_t i) const {
        if (text.empty()) return 0.0f;
        return text[std::min(i, text.size() - 1)].size;
    }

    const std::vector<Character>& text;
    const Font& font;
    float maxWidth;
    float lineSpacing;
};

}  // namespace

TextLayoutResult TextLayout::Layout(const std::vector<TextRun>& runs, const Font& font, UiRect box, TextAnchor anchor,
                                    bool wrap, float lineSpacing) {
    std::vector<Character> text;
    for (const TextRun& run : runs) Decode(run, text);
    TextLayoutResult result;
    if (text.empty()) return result;

    // A wrapping box of zero width gets a tiny positive one, as 0 would switch wrapping off; the
    // text then breaks after each character.
    const std::vector<Line> lines =
        LineBreaker(text, font, wrap ? std::max(box.size.x, 1e-3f) : 0.0f, lineSpacing).Break();
    float total = 0.0f;
    for (const Line& line : lines) {
        total += line.height;
        result.extent.x = std::max(result.extent.x, line.width);
    }
    result.extent.y = total;
    result.lineCount = static_cast<int>(lines.size());

    // The top edge of the block. With a box from 0 to 100 and 40 of text, Middle gives (100 - 40)
    // * 0.5 + 40 = 70, so the text covers 30 to 70. Text taller than the box makes the difference
    // negative and spills over on the side away from the anchor, or on both for Middle.
    const float top = box.min.y + (box.size.y - total) * Vertical(anchor) + total;
    float lineTop = top;
    for (const Line& line : lines) {
        const float baseline = lineTop - line.ascent;
        float x = box.min.x + (box.size.x - line.width) * Horizontal(anchor);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Character& c = text[i];
            if (c.codepoint != U' ')
                result.glyphs.push_back(PlacedGlyph{c.codepoint, glm::vec2(x, baseline), c.size, c.color});
            // Spaces place no glyph but still move the pen. Advance and kerning must match those
            // summed in Finish, or the line would drift from its measured width and misalign.
            x += font.Advance(c.codepoint, c.size);
            if (i + 1 < line.end) x += font.Kerning(c.codepoint, text[i + 1].codepoint, c.size);
        }
        lineTop -= line.height;
    }
    return result;
}
