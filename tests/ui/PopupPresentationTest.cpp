/*
 * Shows a popup and follows its fade and its scale frame by frame, for the settings popup and the
 * plainer page alike. MakePopup supplies the hidden popup, and the test body then switches it on,
 * reads the first values at once and steps the frames itself. The parameters carry what differs
 * between the two: the starting scale and the length of the fade.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "UiFixture.h"
#include "ui/SettingsPage.h"

namespace {

struct PresentationCase {
    const char* name;
    bool plainPage;  // the plainer settings page rather than the settings popup
    float startScale;
    float fadeSeconds;
};

class PopupPresentation : public UiFixture, public testing::WithParamInterface<PresentationCase> {
protected:
    Popup& MakePopup() {
        if (!GetParam().plainPage) return *game->settings;
        GameObject* object = game->scene.CreateObject("SettingsPage");
        // Stays inactive until the test shows it, so canvasGroup and popup are already set when
        // the presentation begins.
        object->SetActive(false);
        SettingsPage* page = object->AddComponent<SettingsPage>();
        page->canvasGroup = object->AddComponent<CanvasGroup>();
        page->popup = game->scene.CreateObject("Panel", object);
        return *page;
    }
};

// Paused throughout: the motion runs on real time.
TEST_P(PopupPresentation, StartsFadedAndSmallThenEndsOpaqueAtFullSize) {
    const PresentationCase& c = GetParam();
    Popup& popup = MakePopup();
    Time::SetTimeScale(0.0f);
    popup.gameObject().SetActive(true);
    const Transform& panel = popup.popup->transform();
    EXPECT_FLOAT_EQ(popup.canvasGroup->alpha, 0.0f);
    EXPECT_FLOAT_EQ(panel.localScale().x, c.startScale);
    float largest = 0.0f;
    // Rounds to whole frames: at 1/60 s, 0.35 s gives 21. Alpha must then stay below 1 through
    // frame 19, which leaves a little slack around the exact end.
    const int fadeFrames = static_cast<int>(c.fadeSeconds / kFrame + 0.5f);
    for (int frame = 1; frame <= fadeFrames + 2; ++frame) {
        Frame();
        largest = std::max(largest, panel.localScale().x);
        if (frame < fadeFrames - 1) {
            ASSERT_LT(popup.canvasGroup->alpha, 1.0f) << "frame " << frame;
        }
    }
    EXPECT_FLOAT_EQ(popup.canvasGroup->alpha, 1.0f);
    Run(0.2f);
    EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(panel.localScale().y, 1.0f);
    EXPECT_GT(largest, 1.05f) << "out-back overshoots";
}

INSTANTIATE_TEST_SUITE_P(Popups, PopupPresentation,
                         testing::Values(PresentationCase{"SettingsPopup", false, 1.0f / 15.0f, 0.35f},
                                         PresentationCase{"PlainSettingsPage", true, 0.0f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
