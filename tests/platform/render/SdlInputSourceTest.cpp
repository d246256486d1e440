/*
 * Pushes SDL events into the process's queue and checks what the Input functions report after a
 * frame. SetUp joins a real SdlInputSource to an InputSystem in the engine, and Mouse, Finger and
 * Key build the events. Pushed events take effect only when Frame runs, so the tests push, run a
 * frame and then ask. A press or a release is reported for that one frame, while a held button
 * stays reported until it is let go.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInputSource.h"
#include "support/OffscreenWindow.h"

namespace {

// Events pushed into SDL's queue the way the window system would deliver them.
class SdlInputSourceTest : public testing::Test {
protected:
    void SetUp() override {
        LB_REQUIRE_WINDOW();
        windowId = SDL_GetWindowID(OffscreenWindow::Get()->handle());
        // The queue outlives a single test, so anything left by earlier tests or by opening the
        // window is dropped before the first frame.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        engine.AddSystem(std::make_unique<InputSystem>(std::make_unique<SdlInputSource>()));
    }

    // x and y are window points counted from the top-left corner, as SDL gives them, while Input
    // answers counted from the bottom.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = windowId;
        event.button.which = which;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
    // Touch positions are fractions of the window from 0 to 1, also counted from the top.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.windowID = windowId;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        SDL_PushEvent(&event);
    }
    void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = windowId;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }
    void Frame() { engine.Frame(1.0f / 60.0f); }

    Engine engine;
    Uint32 windowId = 0;
};

TEST_F(SdlInputSourceTest, LeftButtonIsThePointerInDrawablePixelsFromTheBottom) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // One point is one pixel on this window; its centre, counted from the bottom edge.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(10.5f, OffscreenWindow::kHeight - 20.5f));
    Mouse(SDL_MOUSEBUTTONUP, 12, 22);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlInputSourceTest, OtherButtonsAndMouseCopiesOfTouchesAreNotPresses) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, 0, SDL_BUTTON_RIGHT);
    // SDL marks the mouse events it makes up from touches with this id. Counting them would report
    // a touch twice, once as a finger and once as a mouse.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlInputSourceTest, FirstFingerIsThePointerUntilItLifts) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // A quarter of the way down is three quarters of the way up.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(OffscreenWindow::kWidth * 0.5f, OffscreenWindow::kHeight * 0.75f));
    Finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the second finger lifting does not release the pointer";
    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f);  // the next touch takes over
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(SdlInputSourceTest, KeysMapToKeyCodes) {
    const struct {
        SDL_Keycode sdl;
        KeyCode key;
    } cases[] = {{SDLK_a, KeyCode::A},         {SDLK_z, KeyCode::Z},           {SDLK_5, KeyCode::Alpha5},
                 {SDLK_SPACE, KeyCode::Space}, {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_LEFT, KeyCode::LeftArrow}};
    for (const auto& item : cases) {
        // Press and release get a frame each, so one key is up again before the next is tried.
        Key(SDL_KEYDOWN, item.sdl);
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(item.key)) << SDL_GetKeyName(item.sdl);
        Key(SDL_KEYUP, item.sdl);
        Frame();
        EXPECT_TRUE(Input::GetKeyUp(item.key)) << SDL_GetKeyName(item.sdl);
    }
}

TEST_F(SdlInputSourceTest, ClosingTheWindowAsksTheEngineToQuit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL copies the event into its queue, so a local is enough.
    SDL_PushEvent(&quit);
    Frame();
    EXPECT_TRUE(engine.isQuitRequested());
}

}  // namespace
