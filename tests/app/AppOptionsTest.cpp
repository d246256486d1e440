/*
 * Feeds command lines to ParseAppOptions and checks what comes back: either options to run the
 * game with, or an exit code and a message. The first group covers which lines are accepted and
 * which are refused; the single tests then check that accepted values land in the right fields.
 */
#include <gtest/gtest.h>

#include "app/AppOptions.h"

namespace {

// There are three outcomes: the game runs with code 0, it does not run but still ends with 0 (help
// and version), or the line is refused with 2. That is why `runs` is kept apart from `exitCode`.
struct UsageCase {
    std::vector<std::string> arguments;
    int exitCode;
    bool runs;
    const char* name;
};

class AppOptionsUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(AppOptionsUsage, ExitsWithTheDocumentedCode) {
    const ParsedOptions parsed = ParseAppOptions(GetParam().arguments);
    EXPECT_EQ(parsed.options.has_value(), GetParam().runs) << parsed.message;
    EXPECT_EQ(parsed.exitCode, GetParam().exitCode);
    // Whatever keeps the game from starting, the user must be told something, for help as much as
    // for an error.
    if (!GetParam().runs) {
        EXPECT_FALSE(parsed.message.empty());
    }
}

// Most refused lines break a single rule. The taps with a bad position or time come with
// --screenshot, so that the refusal is due to the tap and not to the missing screenshot.
// "1280x720px" starts with a valid size, so text left over after it must count as an error. "1e9"
// is a readable number and is refused for its size.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, AppOptionsUsage,
    testing::Values(UsageCase{{"--headless", "--seconds", "5", "--seed", "3"}, 0, true, "HeadlessRun"},
                    UsageCase{{}, 0, true, "Window"}, UsageCase{{"--help"}, 0, false, "Help"},
                    UsageCase{{"--version"}, 0, false, "Version"}, UsageCase{{"--bogus"}, 2, false, "UnknownOption"},
                    UsageCase{{"--headless"}, 2, false, "HeadlessWithoutSeconds"},
                    UsageCase{{"--headless", "--seconds", "-1"}, 2, false, "NegativeSeconds"},
                    UsageCase{{"--seconds", "abc"}, 2, false, "NotANumber"},
                    UsageCase{{"--at", "3"}, 2, false, "AtWithoutScreenshot"},
                    UsageCase{{"--advert-at", "-2"}, 2, false, "NegativeAdvertTime"},
                    UsageCase{{"--tap", "0.5,0.5,1"}, 2, false, "TapWithoutScreenshot"},
                    UsageCase{{"--screenshot", "x.png", "--tap", "0.5,0.5"}, 2, false, "TapWithoutTime"},
                    UsageCase{{"--screenshot", "x.png", "--tap", "1.5,0.5,1"}, 2, false, "TapOffTheWindow"},
                    UsageCase{{"--screenshot", "x.png", "--tap", "0.5,0.5,-1"}, 2, false, "TapBeforeTheStart"},
                    UsageCase{{"--screenshot", "x.png", "--tap", "0.5,a,1"}, 2, false, "TapNotANumber"},
                    UsageCase{{"--shower-at", "-1"}, 2, false, "NegativeShowerTime"},
                    UsageCase{{"--walls-at", "x"}, 2, false, "WallsTimeNotANumber"},
                    UsageCase{{"--window", "1280x720"}, 0, true, "WideWindow"},
                    UsageCase{{"--shots-every", "5"}, 2, false, "ShotsWithoutScreenshot"},
                    UsageCase{{"--screenshot", "x.png", "--shots-every", "0"}, 2, false, "ShotsEveryNoTime"},
                    UsageCase{{"--window", "1280"}, 2, false, "WindowWithoutHeight"},
                    UsageCase{{"--window", "1280x0"}, 2, false, "WindowWithoutArea"},
                    UsageCase{{"--window", "1280x720px"}, 2, false, "WindowSizeWithUnits"},
                    UsageCase{{"--headless", "--seconds", "1", "--window", "1280x720"}, 2, false, "HeadlessWindow"},
                    UsageCase{{"--coins", "20000"}, 2, false, "MoreCoinsThanAPlayfieldHolds"},
                    UsageCase{{"--autoplay", "1e9"}, 2, false, "TapsFasterThanFrames"}),
    [](const auto& info) { return std::string(info.param.name); });

// The numbers all differ, so a value stored in a neighbouring field would show.
TEST(AppOptions, ReadsEveryValue) {
    const ParsedOptions parsed =
        ParseAppOptions({"--headless", "--seconds", "90", "--seed", "42", "--autoplay", "2.5", "--coins", "500",
                         "--data-dir", "/tmp/lb", "--advert-at", "12", "--shower-at", "3.5", "--walls-at", "4"});
    // Must hold before the fields are read, since a refused line leaves no options to look into.
    ASSERT_TRUE(parsed.options);
    EXPECT_DOUBLE_EQ(parsed.options->seconds, 90.0);
    EXPECT_EQ(parsed.options->seed, 42u);
    EXPECT_DOUBLE_EQ(parsed.options->autoplayRate, 2.5);
    EXPECT_EQ(parsed.options->startCoins, 500);
    EXPECT_EQ(parsed.options->dataDir, "/tmp/lb");
    EXPECT_EQ(parsed.options->advertAt, 12.0);
    EXPECT_EQ(parsed.options->showerAt, 3.5);
    EXPECT_EQ(parsed.options->wallsAt, 4.0);
}

TEST(AppOptions, ReadsTheWindowSizeAndTheShotSeries) {
    const ParsedOptions parsed =
        ParseAppOptions({"--window", "1280x720", "--screenshot", "x.png", "--at", "60", "--shots-every", "7.5"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    EXPECT_EQ(parsed.options->windowWidth, 1280);
    EXPECT_EQ(parsed.options->windowHeight, 720);
    EXPECT_DOUBLE_EQ(parsed.options->shotsEvery, 7.5);
}

TEST(AppOptions, ReadsScriptedTapsInTheirOrder) {
    const ParsedOptions parsed =
        ParseAppOptions({"--screenshot", "x.png", "--at", "2", "--tap", "0.9,0.19,1", "--tap", "0,1,0.5"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    ASSERT_EQ(parsed.options->taps.size(), 2u);
    // The fractions are floats and 0.9 has no exact binary form, so they are compared with a
    // float's tolerance.
    EXPECT_FLOAT_EQ(parsed.options->taps[0].windowFraction.x, 0.9f);
    EXPECT_FLOAT_EQ(parsed.options->taps[0].windowFraction.y, 0.19f);
    EXPECT_DOUBLE_EQ(parsed.options->taps[0].atSeconds, 1.0);
    EXPECT_DOUBLE_EQ(parsed.options->taps[1].atSeconds, 0.5);
}

}  // namespace
