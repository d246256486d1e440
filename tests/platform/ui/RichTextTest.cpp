/*
 * Checks, through two tables of cases, how markup is split into styled runs and how a single
 * colour value is read. The first test body compares the whole run list that RichText::Parse
 * returns, so a run split in the wrong place fails just as wrong text does. The second calls
 * RichText::ParseColor directly and settles whether the value is a colour at all before comparing
 * channels. The cases share only constants, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichText.h"

namespace {

const glm::vec4 white(1.0f);
// The name Green expects 128/255 in the green channel, while Lime in the colour table expects the
// full channel.
const glm::vec4 green(0.0f, 128.0f / 255.0f, 0.0f, 1.0f);
const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
const glm::vec4 lime(0x4F / 255.0f, 1.0f, 0x2F / 255.0f, 1.0f);

struct MarkupCase {
    // Becomes part of the test's name through the generator lambda, so it must be unique in its
    // table and hold only letters and digits.
    const char* name;
    const char* markup;
    std::vector<TextRun> runs;  // from white at size 36
};

class RichTextParse : public testing::TestWithParam<MarkupCase> {};

TEST_P(RichTextParse, SplitsIntoStyledRunsWithoutShowingTags) {
    EXPECT_EQ(RichText::Parse(GetParam().markup, white, 36.0f), GetParam().runs);
}

// Styles nest: in "Nested" the closed colour returns B to white but keeps size 60, and only the
// closed size returns C to 36. Neighbours that end up with the same style form one run, which is
// why two unreadable tags give a single "ab". A percentage is taken of the surrounding size, so
// 50% of 36 is 18. The escaped break is a backslash and an n in the input and one newline in the
// run.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParse,
    testing::Values(
        MarkupCase{"Plain", "Collect 250", {{"Collect 250", white, 36.0f}}},
        MarkupCase{"Size", "x<size=45>250</size> coins", {{"x", white, 36}, {"250", white, 45}, {" coins", white, 36}}},
        MarkupCase{"HexColor", "<color=#4FFF2F>+10</color>", {{"+10", lime, 36}}},
        MarkupCase{"NamedColor",
                   "<color=Green>(Playfab) Succesfull Login!</color>",
                   {{"(Playfab) Succesfull Login!", green, 36}}},
        MarkupCase{"NamedColorWithTrailingText",
                   "<color=Red>(Playfab) Error : </color> timeout",
                   {{"(Playfab) Error : ", red, 36}, {" timeout", white, 36}}},
        MarkupCase{"DollarHexIsAColour",
                   "<color=$FF0000>(Playfab) Title Data Received!</color>",
                   {{"(Playfab) Title Data Received!", red, 36}}},
        MarkupCase{
            "Nested", "<size=60><color=red>A</color>B</size>C", {{"A", red, 60}, {"B", white, 60}, {"C", white, 36}}},
        MarkupCase{"UnreadableValuesStillVanish", "<color=notacolour>a</color><size=big>b</size>", {{"ab", white, 36}}},
        MarkupCase{"StrayClosersVanish", "a</color></size>b", {{"ab", white, 36}}},
        MarkupCase{"UnclosedTagsLastToTheEnd", "<size=50>big", {{"big", white, 50}}},
        MarkupCase{"AnglesThatAreNoTagStay", "I <3 coins <not a tag> 2<5", {{"I <3 coins <not a tag> 2<5", white, 36}}},
        MarkupCase{"BoldAndItalicAreDropped", "<b>LEVEL</b> <i>UP</i>", {{"LEVEL UP", white, 36}}},
        MarkupCase{"EscapedLineBreak", "one\\ntwo", {{"one\ntwo", white, 36}}},
        MarkupCase{"PercentSizeAndQuotedColour", "<size=50%><color=\"#F00\">s</color></size>", {{"s", red, 18}}},
        MarkupCase{"TagNamesIgnoreCase", "<COLOR=RED>x</COLOR>", {{"x", red, 36}}}, MarkupCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ColorCase {
    const char* name;
    const char* value;
    // When false, ParseColor must return nothing and the expected colour is never read.
    bool valid;
    glm::vec4 expected;
};

class RichTextColor : public testing::TestWithParam<ColorCase> {};

TEST_P(RichTextColor, ReadsHexAndNames) {
    const auto parsed = RichText::ParseColor(GetParam().value);
    ASSERT_EQ(parsed.has_value(), GetParam().valid);
    if (parsed) {
        EXPECT_EQ(*parsed, GetParam().expected);
    }
}

// Three and four digits are the short forms, one digit per channel, the fourth being alpha; eight
// digits end in alpha, so 80 gives 128/255. "#-12345" has six characters after the hash, so a
// check of length alone would let it through.
INSTANTIATE_TEST_SUITE_P(Values, RichTextColor,
                         testing::Values(ColorCase{"Six", "#FF8000", true, {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
                                         ColorCase{"Eight", "#00000080", true, {0.0f, 0.0f, 0.0f, 128.0f / 255.0f}},
                                         ColorCase{"Three", "#0F0", true, {0.0f, 1.0f, 0.0f, 1.0f}},
                                         ColorCase{"Four", "#F00F", true, {1.0f, 0.0f, 0.0f, 1.0f}},
                                         ColorCase{"Dollar", "$FFFFFF", true, {1.0f, 1.0f, 1.0f, 1.0f}},
                                         ColorCase{"LowerCaseName", "yellow", true, {1.0f, 1.0f, 0.0f, 1.0f}},
                                         ColorCase{"Name", "Lime", true, {0.0f, 1.0f, 0.0f, 1.0f}},
                                         ColorCase{"FiveDigits", "#12345", false, {}},
                                         ColorCase{"NotHex", "#GG0000", false, {}},
                                         ColorCase{"SignIsNoDigit", "#-12345", false, {}},
                                         ColorCase{"Bare", "#", false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
