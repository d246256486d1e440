/*
 * Checks how rich-text tags in log lines are turned into terminal colours, or removed when colour
 * is off. Each line is rendered both ways and compared with exact text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"

namespace {

struct ConsoleCase {
    const char* name;
    const char* line;
    const char* inColour;
    const char* plain;
};

class ConsoleText : public testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleText, ShowsColourTagsAsColoursOrDropsThem) {
    EXPECT_EQ(Log::ConsoleText(GetParam().line, true), GetParam().inColour);
    EXPECT_EQ(Log::ConsoleText(GetParam().line, false), GetParam().plain);
}

// Hex digits become decimal parts, so 4FFF2F gives 79, 255, 47, and a closing tag restores the
// default colour with code 39. With an unknown colour only the opening tag vanishes; its closing
// tag still writes the reset. Angle brackets that do not form a known tag are kept as they are.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleText,
    testing::Values(
        ConsoleCase{"NamedColour", "<color=Green>(Playfab) Succesfull Login!</color>",
                    "\x1b[38;2;0;128;0m(Playfab) Succesfull Login!\x1b[39m", "(Playfab) Succesfull Login!"},
        ConsoleCase{"DollarHex", "<color=$FFFFFF>(Playfab) Title Data Received!</color>",
                    "\x1b[38;2;255;255;255m(Playfab) Title Data Received!\x1b[39m", "(Playfab) Title Data Received!"},
        ConsoleCase{"HashHexThenText", "<color=#4FFF2F>+50</color> coins", "\x1b[38;2;79;255;47m+50\x1b[39m coins",
                    "+50 coins"},
        ConsoleCase{"UnknownColourIsDropped", "<color=nope>x</color>", "x\x1b[39m", "x"},
        ConsoleCase{"SizeAndBoldAreDropped", "<size=45><b>Big</b></size>", "Big", "Big"},
        ConsoleCase{"NotMarkUpStays", "a <b and c> d, 3 < 4", "a <b and c> d, 3 < 4", "a <b and c> d, 3 < 4"},
        ConsoleCase{"PlainLine", "No data found", "No data found", "No data found"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
