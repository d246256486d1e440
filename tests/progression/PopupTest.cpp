/*
 * Tests the opening motion that the popups share, and the small rules of the blocker and skip
 * popups. MakePopup builds a popup on an inactive object and connects its group and panel, so that
 * activating the object later starts the motion with everything in place. Run then advances the
 * engine in fixed frames while the tests watch the group's alpha and the panel's scale. Closing
 * deactivates the object at once, and opening again starts from the first values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/BlockPopup.h"
#include "progression/LevelCompletedPanel.h"
#include "progression/SkipLevelPopup.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// One popup of each kind on its own closed panel, with its group and its scaled panel.
class PopupTest : public testing::Test {
public:
    PopupTest() { engine.AddSystem(std::make_unique<TweenSystem>()); }
    // The time scale is static and outlives the fixture, so a test that sets it to 0 must not pass
    // that on.
    ~PopupTest() override { Time::SetTimeScale(1.0f); }

    // Public because the case functions below are lambdas outside the class that call it through a
    // PopupTest reference.
    template <class T>
    T* MakePopup(const char* name) {
        GameObject* object = scene.CreateObject(name);
        // Inactive before the component is added, so the popup does not open while its group and
        // panel are still unset.
        object->SetActive(false);
        T* popup = object->AddComponent<T>();
        popup->canvasGroup = object->AddComponent<CanvasGroup>();
        GameObject* panel = scene.CreateObject("Panel", object);
        panel->AddComponent<RectTransform>();
        popup->popup = panel;
        return popup;
    }

protected:
    void Run(float seconds) {
        // Adding a half rounds to the nearest whole frame, so Run(kFrame) advances exactly one
        // frame despite float error.
        for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames) engine.Frame(kFrame);
    }

    Engine engine;
    // Must stay below `engine`, as members are initialised in the order of their declaration.
    Scene& scene = engine.scene();
};

struct PresentationCase {
    const char* name;
    // A function and not a popup, because the cases are created before any fixture or scene
    // exists.
    std::function<Popup*(PopupTest&)> make;
    float fadeSeconds;
};

class Presentation : public PopupTest, public testing::WithParamInterface<PresentationCase> {};

// The time scale is 0 throughout: the motion runs on real time.
TEST_P(Presentation, FadesInAndGrowsFromAFifteenthWithAnOvershootThenClosesAtOnce) {
    const PresentationCase& c = GetParam();
    Popup* popup = c.make(*this);
    CanvasGroup& group = *popup->canvasGroup.Get();
    Transform& panel = popup->popup->transform();
    Time::SetTimeScale(0.0f);
    popup->gameObject().SetActive(true);
    // Checked before any frame runs: activation itself must set the start values, or the popup
    // would flash at full size.
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f / 15.0f);
    float largest = 0.0f;
    float alphaAtFadeEnd = 0.0f;
    for (float t = 0.0f; t < 0.5f; t += kFrame) {
        Run(kFrame);
        largest = std::max(largest, panel.localScale().x);
        // `t` is the time before the frame just run, so the condition covers frames that end
        // before the fade does.
        if (t < c.fadeSeconds - kFrame) {
            EXPECT_LT(group.alpha, 1.0f) << "at " << t;
        }
        // Overwritten until about two frames after the fade should end. For the 0.3 s panel that
        // is at most about 0.333 s, so a fade of 0.35 s would still be below 1 here and fail.
        if (t < c.fadeSeconds + kFrame) alphaAtFadeEnd = group.alpha;
    }
    EXPECT_FLOAT_EQ(alphaAtFadeEnd, 1.0f);
    // The scale settles at exactly 1, so a larger peak on the way proves the overshoot.
    EXPECT_GT(largest, 1.05f) << "out-back overshoots";
    EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f);
    popup->Close();
    EXPECT_FALSE(popup->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Popups, Presentation,
    testing::Values(
        PresentationCase{"LevelCompletedFadesFaster",
                         [](PopupTest& t) -> Popup* { return t.MakePopup<LevelCompletedPanel>("LevelCompleted"); },
                         0.3f},
        PresentationCase{"Block", [](PopupTest& t) -> Popup* { return t.MakePopup<BlockPopup>("Block"); }, 0.35f},
        PresentationCase{"SkipLevel", [](PopupTest& t) -> Popup* { return t.MakePopup<SkipLevelPopup>("SkipLevel"); },
                         0.35f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupTest, ReopeningMidwayStartsTheMotionOver) {
    BlockPopup* popup = MakePopup<BlockPopup>("Block");
    popup->gameObject().SetActive(true);
    // Well within the 0.35 s fade, so the popup is closed with its motion unfinished.
    Run(0.2f);
    popup->Close();
    popup->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(popup->canvasGroup->alpha, 0.0f);
    // Half a second from the reopening is enough for a complete motion, so both values must have
    // arrived.
    Run(0.5f);
    EXPECT_FLOAT_EQ(popup->canvasGroup->alpha, 1.0f);
    EXPECT_FLOAT_EQ(popup->popup->transform().localScale().x, 1.0f);
}

TEST_F(PopupTest, TheBlockerNamesTheCoinsNeeded) {
    BlockPopup* popup = MakePopup<BlockPopup>("Block");
    popup->infoText = scene.CreateObject("Info", &popup->gameObject())->AddComponent<Text>();
    popup->SetBlockerParam(2500);
    EXPECT_EQ(popup->infoText->text, "You need 2500 coins to proceed further!");
}

struct SkipCase {
    int level;
    bool interactable;
};

class SkipButton : public PopupTest, public testing::WithParamInterface<SkipCase> {};

TEST_P(SkipButton, IsGreyedFromLevelFourHundred) {
    SkipLevelPopup* popup = MakePopup<SkipLevelPopup>("SkipLevel");
    Button* button = scene.CreateObject("Skip", &popup->gameObject())->AddComponent<Button>();
    popup->skipWithAdsButton = button;
    // Set before the activation, which decides the button's state without waiting for a frame.
    popup->level = GetParam().level;
    popup->gameObject().SetActive(true);
    EXPECT_EQ(button->interactable, GetParam().interactable);
    EXPECT_TRUE(button->gameObject().activeSelf()) << "the button stays visible";
}

// The limit is inclusive: 399 can still be skipped, 400 cannot.
INSTANTIATE_TEST_SUITE_P(Levels, SkipButton,
                         testing::Values(SkipCase{399, true}, SkipCase{400, false}, SkipCase{401, false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
