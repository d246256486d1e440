/*
 * Drives a tap script frame by frame and records which presses come out of the scripted input,
 * then checks the parser for a tap's text form. Tap positions are fractions of the window from its
 * top left, while the presses are in pixels from the bottom left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/TapScript.h"
#include "platform/core/Screen.h"
#include "platform/input/InputEvent.h"
#include "platform/input/ScriptedInput.h"

namespace {

// Frames of 0.25 s on a 540x960 window; returns the presses of each frame.
std::vector<std::vector<glm::vec2>> PressesPerFrame(std::vector<ScriptedTap> taps, int frames) {
    // Set before any tap is played, because the expected pixel positions depend on this size.
    Screen::SetSize(540, 960);
    ScriptedInput input;
    TapScript script(input, std::move(taps));
    std::vector<std::vector<glm::vec2>> presses;
    for (int frame = 0; frame < frames; ++frame) {
        // Comes before Poll, so a tap that is due is seen in this same frame.
        script.BeforeFrame(0.25f);
        std::vector<InputEvent> events;
        input.Poll(events);
        // Added even when nothing is pressed, so that the index is the frame number.
        presses.emplace_back();
        for (const InputEvent& event : events) {
            if (event.kind == InputEvent::Kind::PointerDown) presses.back().push_back(event.position);
        }
    }
    return presses;
}

TEST(TapScript, TapsInTheFrameItsTimeComesWithTheWindowsTopLeftAsOrigin) {
    // The later tap is listed first, so the script may not rely on its taps being sorted by time.
    const auto presses = PressesPerFrame({{{0.9f, 0.25f}, 0.5}, {{0.0f, 1.0f}, 0.0}}, 4);
    ASSERT_EQ(presses[0].size(), 1u);
    EXPECT_EQ(presses[0][0], glm::vec2(0.0f, 0.0f)) << "bottom-left corner";
    EXPECT_TRUE(presses[1].empty());
    ASSERT_EQ(presses[2].size(), 1u) << "the frame starting at 0.5 s";
    // 0.9 of 540 is 486; the height is flipped, so 0.25 from the top gives 0.75 of 960, which is
    // 720.
    EXPECT_FLOAT_EQ(presses[2][0].x, 486.0f);
    EXPECT_FLOAT_EQ(presses[2][0].y, 720.0f);
    EXPECT_TRUE(presses[3].empty()) << "each tap once";
}

TEST(ScriptedTap, ReadsXYAndTime) {
    const std::optional<ScriptedTap> tap = ScriptedTap::Parse("0.25,1,2.5");
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->windowFraction, glm::vec2(0.25f, 1.0f));
    EXPECT_DOUBLE_EQ(tap->atSeconds, 2.5);
    // Too few or too many parts, an empty part, trailing letters and a fraction below 0 are all
    // refused.
    for (const char* bad : {"", "0.5", "0.5,0.5", "0.5,0.5,1,2", "0.5,,1", "x,0.5,1", "0.5,0.5,1s", "-0.1,0.5,1"}) {
        EXPECT_FALSE(ScriptedTap::Parse(bad)) << '"' << bad << '"';
    }
}

}  // namespace
