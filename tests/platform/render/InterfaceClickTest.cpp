/*
 * Pushes mouse events into SDL's queue and checks who receives the click: the button, or the
 * playfield behind the interface. The fixture builds an engine with an input and an interface
 * system, one button in the middle of the canvas and a counter for playfield taps. Nothing is
 * handled until a frame runs, so Click decides how many frames separate press and release. Every
 * test runs with both timings.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInputSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiSystem.h"
#include "support/OffscreenWindow.h"
#include "support/PlayfieldTaps.h"

namespace {

struct ClickCase {
    const char* name;
    bool releaseInSameFrame;  // a quick click: down and up arrive between two frames
};

// Clicks travel the whole way a player's do: SDL's event queue, the SDL input source, Input, the interface.
class InterfaceClick : public testing::TestWithParam<ClickCase> {
protected:
    void SetUp() override {
        LB_REQUIRE_WINDOW();
        // SDL's queue belongs to the whole process, so events left by an earlier test would
        // otherwise count as clicks here.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Screen::SetSize(OffscreenWindow::kWidth, OffscreenWindow::kHeight);
        engine.AddSystem(std::make_unique<InputSystem>(std::make_unique<SdlInputSource>()));
        engine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath));
        Scene& scene = engine.scene();
        GameObject* canvas = scene.CreateObject("canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        // 400 x 200 canvas units in the middle: 100 x 50 pixels on this quarter-size screen.
        GameObject* object = scene.CreateObject("button", canvas);
        RectTransform* rect = object->AddComponent<RectTransform>();
        rect->sizeDelta = {400, 200};
        object->AddComponent<UiImage>();
        button = object->AddComponent<Button>();
        button->AddListener([this] { ++clicks; });
        playfield = scene.CreateObject("playfield")->AddComponent<PlayfieldTaps>();
    }

    // Window points: origin top-left, y down, as SDL delivers them.
    void PushButton(Uint32 type, int x, int y) {
        // Zeroed first, so fields not set below hold no garbage. SDL copies the event when it is
        // pushed, so a local is enough.
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(OffscreenWindow::Get()->handle());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
    void Click(int x, int y) {
        PushButton(SDL_MOUSEBUTTONDOWN, x, y);
        // With a frame in between, the press is seen as held before it ends. Without it, both
        // events wait in the queue and a single frame has to handle the two.
        if (!GetParam().releaseInSameFrame) Frame();
        PushButton(SDL_MOUSEBUTTONUP, x, y);
        Frame();
    }
    void Frame() { engine.Frame(1.0f / 60.0f); }

    Engine engine;
    Button* button = nullptr;
    PlayfieldTaps* playfield = nullptr;
    int clicks = 0;
};

TEST_P(InterfaceClick, OnAButtonRunsItsActionOnceAndIsTakenByTheInterface) {
    // The button reaches 50 pixels sideways and 25 up and down from the centre, so an offset of 30
    // and 15 is off-centre but still inside.
    Click(OffscreenWindow::kWidth / 2 + 30, OffscreenWindow::kHeight / 2 - 15);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(playfield->taps, 0);
    EXPECT_EQ(playfield->takenByInterface, 1);
    // Further frames without input must not run the action again.
    Frame();
    Frame();
    EXPECT_EQ(clicks, 1) << "one click, one action";
}

TEST_P(InterfaceClick, BesideTheButtonGoesToThePlayfield) {
    // 40 pixels below the centre is past the button's 25, so the click misses it.
    Click(OffscreenWindow::kWidth / 2, OffscreenWindow::kHeight / 2 + 40);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(playfield->taps, 1);
    EXPECT_EQ(playfield->takenByInterface, 0);
}

TEST_P(InterfaceClick, OnAGreyedButtonRunsNothing) {
    button->interactable = false;
    Click(OffscreenWindow::kWidth / 2, OffscreenWindow::kHeight / 2);
    EXPECT_EQ(clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(Sdl, InterfaceClick,
                         testing::Values(ClickCase{"PressThenReleaseNextFrame", false}, ClickCase{"QuickClick", true}),
                         [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

}  // namespace
