/*
 * Records an autoplayed session of the real game inside a virtual X display, then replays its log
 * headless and checks that both ended alike. The log in the temporary folder is what links the two
 * runs: the first writes it, the second plays it, and the test then reads it itself to count the
 * frames and taps it holds.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/PlayLogSessions.h"
#include "support/TempFolder.h"

namespace {

// Exit status 0 from the shell means the command was found; its output is discarded to keep the
// test log quiet.
bool XvfbRunOnPath() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

// A session in the window, drawn frame by frame with a tap on a HUD button and the autoplayer's taps on the machine,
// played again without a window: the replay ends where the window's play did.
TEST(PlayLogWindow, ASessionRecordedInTheWindowEndsTheSameReplayedHeadless) {
    // A machine without the tool skips rather than fails, since nothing about the game has been
    // tried yet.
    if (!XvfbRunOnPath()) GTEST_SKIP() << "xvfb-run is missing (Debian package xvfb): cannot open a window";
    const TempFolder folder;
    const std::filesystem::path log = folder / "window.lbplay";
    // With -a, xvfb-run picks a free display number, so runs side by side do not collide.
    const ProgramRun recording = ProgramRun::Of({"/usr/bin/env",
                                                 "xvfb-run",
                                                 "-a",
                                                 "-s",
                                                 "-screen 0 540x960x24",
                                                 LB_LANTERNBAY,
                                                 "--screenshot",
                                                 (folder / "last.png").string(),
                                                 "--at",
                                                 "3",
                                                 "--autoplay",
                                                 "3",
                                                 "--tap",
                                                 "0.5,0.93,1",
                                                 "--seed",
                                                 "5",
                                                 "--data-dir",
                                                 (folder / "data").string(),
                                                 "--record",
                                                 log.string()});
    ASSERT_EQ(recording.exitCode, 0) << recording.err;

    const ProgramRun replay = PlayLogSessions::Replay(log);
    ASSERT_EQ(replay.exitCode, 0) << replay.out << replay.err;
    const nlohmann::json replayed = PlayLogSessions::Summary(replay);
    // Summary gives null or a discarded value when the last line is not JSON; stopping here keeps
    // the lookups by key below from throwing.
    ASSERT_TRUE(replayed.is_object()) << replay.out;
    EXPECT_TRUE(replayed["same"].get<bool>()) << replayed.dump();
    EXPECT_EQ(replayed["end"], replayed["recordedEnd"]);
    // The window's frames and taps are what the replay played.
    const PlayLog played = ReadPlayLog(log, kGameVersion).value();
    int taps = 0;
    for (const PlayFrame& frame : played.frames) {
        for (const PlayEntry& entry : frame.entries) {
            const auto* input = std::get_if<InputEntry>(&entry);
            // get_if gives null for entries that are not input, and counting presses alone makes a
            // press and its release one tap.
            taps += input && input->event.kind == InputEvent::Kind::PointerDown ? 1 : 0;
        }
    }
    // A lower bound, so the test does not depend on the autoplayer's exact number of taps.
    EXPECT_GE(taps, 6);
    EXPECT_EQ(replayed["frames"].get<std::int64_t>(), played.frameCount());
}

}  // namespace
