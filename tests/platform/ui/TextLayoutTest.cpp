/*
 * Checks where lines break, where glyphs land for each anchor, and what size, colour and character
 * each glyph carries. Markup goes through RichText::Parse, from white at size 40, and its runs
 * into TextLayout::Layout; the helpers then read baselines and characters back from the placed
 * glyphs. Most expectations are worked out from the font's own measures or the returned extent, so
 * they don't depend on exact glyph widths. The y axis points up, so lower lines have smaller pen
 * heights.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FontFixture.h"
#include "platform/ui/TextLayout.h"

namespace {

class TextLayoutTest : public FontFixture {
protected:
    TextLayoutResult Lay(const std::string& markup, UiRect box, TextAnchor anchor = TextAnchor::UpperLeft,
                         bool wrap = true) const {
        return TextLayout::Layout(RichText::Parse(markup, glm::vec4(1.0f), 40.0f), *font, box, anchor, wrap);
    }
    /// Baselines from the top line down, one per distinct pen height.
    static std::vector<float> Baselines(const TextLayoutResult& layout) {
        std::vector<float> baselines;
        for (const PlacedGlyph& glyph : layout.glyphs) {
            // Compares only with the previous baseline, so it relies on glyphs coming line by line
            // and sharing exactly one pen height within a line. A line without glyphs adds no
            // entry.
            if (baselines.empty() || baselines.back() != glyph.pen.y) baselines.push_back(glyph.pen.y);
        }
        return baselines;
    }
    // The characters that got a glyph, in layout order; spaces and line breaks leave no trace
    // here.
    static std::u32string Characters(const TextLayoutResult& layout) {
        std::u32string characters;
        for (const PlacedGlyph& glyph : layout.glyphs) characters += glyph.codepoint;
        return characters;
    }
};

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidthAndDropsTheSpaces) {
    const UiRect box{{0, 0}, {260, 400}};
    const TextLayoutResult layout = Lay("collect your coins now", box);
    EXPECT_GE(layout.lineCount, 2);
    EXPECT_EQ(Characters(layout), U"collectyourcoinsnow") << "spaces are not drawn";
    EXPECT_LE(layout.extent.x, box.size.x);
    for (const PlacedGlyph& glyph : layout.glyphs) {
        // The pen plus the advance is the glyph's right edge. The box starts at x = 0, so its
        // width is also its right border.
        EXPECT_LE(glyph.pen.x + font->Advance(glyph.codepoint, glyph.size), box.size.x + 0.01f);
    }
    const std::vector<float> baselines = Baselines(layout);
    // Holds because each line of this text has at least one drawn word.
    ASSERT_EQ(baselines.size(), static_cast<std::size_t>(layout.lineCount));
    EXPECT_NEAR(baselines[0] - baselines[1], font->lineHeight(40.0f), 0.01f);
}

TEST_F(TextLayoutTest, AWordLongerThanTheWidthBreaksBetweenCharacters) {
    const TextLayoutResult layout = Lay("ABCDEFGHIJKLMNOP", UiRect{{0, 0}, {100, 400}});
    EXPECT_GT(layout.lineCount, 2);
    EXPECT_EQ(Characters(layout), U"ABCDEFGHIJKLMNOP") << "nothing is lost";
    EXPECT_LE(layout.extent.x, 100.0f);
}

TEST_F(TextLayoutTest, WithoutWrapOnlyLineBreaksMakeLines) {
    EXPECT_EQ(Lay("a long line that would wrap", UiRect{{0, 0}, {50, 50}}, TextAnchor::UpperLeft, false).lineCount, 1);
    // The first break is a real newline, the second a backslash and an n that the parser turns
    // into one; both count.
    EXPECT_EQ(Lay("one\ntwo\\nthree", UiRect{{0, 0}, {500, 500}}).lineCount, 3);
    // A break at the end still opens a line, so n breaks give n + 1 lines, even with no characters
    // at all as in the next case.
    EXPECT_EQ(Lay("ends with a break\n", UiRect{{0, 0}, {500, 500}}).lineCount, 2);
    EXPECT_EQ(Lay("\n\n", UiRect{{0, 0}, {500, 500}}).lineCount, 3);
}

struct AlignCase {
    const char* name;
    TextAnchor anchor;
    float horizontal;  // 0 left, 0.5 centre, 1 right
    float vertical;    // 1 top, 0.5 middle, 0 bottom
};

// The base is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second testing::Test base.
class TextAlignment : public TextLayoutTest, public testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesTheBlockInTheBox) {
    const UiRect box{{-300, -100}, {600, 200}};
    const TextLayoutResult layout = Lay("Level 12", box, GetParam().anchor);
    ASSERT_FALSE(layout.glyphs.empty());
    const float left = layout.glyphs.front().pen.x;
    // The anchor shares out the free width. At LowerRight the whole of it lies on the left, so the
    // text starts at 300 minus its width and ends on the box's right edge.
    const float expectedLeft = box.min.x + (box.size.x - layout.extent.x) * GetParam().horizontal;
    EXPECT_NEAR(left, expectedLeft, 0.01f);
    const float top = layout.glyphs.front().pen.y + font->ascender(40.0f);
    // The pen sits on the baseline, so the ascender is added to reach the top of the line. For
    // UpperLeft the expected top is -100 + (200 - height) + height = 100, the top of the box.
    const float expectedTop = box.min.y + (box.size.y - layout.extent.y) * GetParam().vertical + layout.extent.y;
    EXPECT_NEAR(top, expectedTop, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignment,
                         testing::Values(AlignCase{"UpperLeft", TextAnchor::UpperLeft, 0.0f, 1.0f},
                                         AlignCase{"MiddleCenter", TextAnchor::MiddleCenter, 0.5f, 0.5f},
                                         AlignCase{"LowerRight", TextAnchor::LowerRight, 1.0f, 0.0f},
                                         AlignCase{"UpperCenter", TextAnchor::UpperCenter, 0.5f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, BiggerRunsMakeTheirLineTallerAndKeepTheirColour) {
    const UiRect box{{0, 0}, {1000, 400}};
    const TextLayoutResult plain = Lay("Coins", box);
    const TextLayoutResult mixed = Lay("Coins <size=80><color=#FF0000>250</color></size>", box);
    EXPECT_GT(mixed.extent.y, plain.extent.y);
    // Five letters and three digits; the space between them has no glyph.
    ASSERT_EQ(mixed.glyphs.size(), 8u);
    EXPECT_EQ(mixed.glyphs.back().size, 80.0f);
    EXPECT_EQ(mixed.glyphs.back().color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(mixed.glyphs.front().pen.y, mixed.glyphs.back().pen.y) << "one baseline for the line";
}

TEST_F(TextLayoutTest, MalformedUtf8ShowsAReplacementAndGoesOn) {
    // C3 opens a two-byte sequence, but the bracket can't continue it, so C3 alone is replaced and
    // the bracket survives. The text then ends inside a three-byte sequence, and its two bytes
    // give one replacement each.
    const TextLayoutResult layout = Lay("a\xC3(b\xE2\x82", UiRect{{0, 0}, {1000, 100}});
    EXPECT_EQ(Characters(layout), U"a\uFFFD(b\uFFFD\uFFFD");
    EXPECT_EQ(Characters(Lay("\xE2\x82\xAC 5", UiRect{{0, 0}, {1000, 100}})), U"\u20AC5");
}

}  // namespace
