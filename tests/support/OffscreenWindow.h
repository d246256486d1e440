#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/Window.h"

/// One small window for a whole test executable, on SDL's offscreen driver (Mesa's software renderer, no X
/// server) unless the environment chose another driver (xvfb-run: x11). Null, with the reason, when the machine
/// cannot make one; the tests then skip.
class OffscreenWindow {
public:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 480;

    static Window* Get() { return State().window.get(); }
    static const std::string& failure() { return State().failure; }

private:
    struct Opened {
        std::unique_ptr<Window> window;
        std::string failure;
    };
    static Opened& State() {
        static Opened opened = [] {
            ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
            Result<std::unique_ptr<Window>> result = Window::Open({"lanternbay test", kWidth, kHeight, false, false});
            if (!result) return Opened{nullptr, result.error().message};
            return Opened{std::move(*result), {}};
        }();
        return opened;
    }
};

#define LB_REQUIRE_WINDOW()                                                                   \
    if (!OffscreenWindow::Get())                                                              \
    GTEST_SKIP() << "no OpenGL 3.3 window can be opened here (" << OffscreenWindow::failure() \
                 << "); these tests need SDL's offscreen video driver with Mesa, or a display"
