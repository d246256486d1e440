#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "GameRuns.h"
#include "support/VirtualDisplay.h"

namespace {

// How a player ends a windowed game: the window's close button, or the desktop's shutdown (SIGTERM).
struct WindowQuit {
    const char* name;
    bool closeTheWindow;
};

class AWindowedGameQuitAfterAPayout : public GameRuns, public testing::WithParamInterface<WindowQuit> {};

TEST_P(AWindowedGameQuitAfterAPayout, KeepsTheCoinsOnBothSides) {
    const VirtualDisplay display;
    if (display.display().empty()) GTEST_SKIP() << "Xvfb is missing (Debian package xvfb): no window to close";
    // A deep bed spills over the front edge by itself, so coins are paid without a tap.
    const std::unique_ptr<GameProcess> game =
        Launch({"--coins", "700", "--seed", "5"}, {"DISPLAY=" + display.display(), "SDL_VIDEODRIVER"});
    PlayPastAPayout(*game);
    if (GetParam().closeTheWindow) {
        ASSERT_EQ(display.CloseWindows(), 1) << game->Errors();
    } else {
        game->Signal(SIGTERM);
    }
    EXPECT_EQ(game->ExitCode(), 0) << game->Errors();
    const std::optional<PlayerBalances> device = Device();
    ASSERT_TRUE(device);
    EXPECT_EQ(Backend(), device) << "the quit sent the coins the backend had not heard of";
    EXPECT_EQ(NextStart(), device);
}

INSTANTIATE_TEST_SUITE_P(Ways, AWindowedGameQuitAfterAPayout,
                         testing::Values(WindowQuit{"CloseTheWindow", true}, WindowQuit{"Sigterm", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
