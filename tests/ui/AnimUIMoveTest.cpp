#include <gtest/gtest.h>

#include <string>

#include "GameSceneHud.h"
#include "platform/ui/RectTransform.h"
#include "ui/AnimUIMove.h"

namespace {

// The HUD's left column slides in with its AnimUIMove: a frame after it is shown it stands at posFrom, then it
// glides to posTo. Each row shows it again in another way; every showing must start over from posFrom.
struct ShowCase {
    void (*showAgain)(GameObject& column);
    const char* name;
};

class AnimUIMoveTest : public testing::TestWithParam<ShowCase> {
protected:
    GameObject& column() { return hud.Find("LeftColumn"); }
    AnimUIMove& slide() { return *column().GetComponent<AnimUIMove>(); }
    glm::vec2 At() { return column().GetComponent<RectTransform>()->anchoredPosition; }

    /// From a showing of the column: at posFrom after the next frame and still there 0.1 s on, then gliding to
    /// posTo, where it rests once the glide's time is up.
    void ExpectASlideFromTheStart() {
        hud.Frame();
        EXPECT_EQ(At(), slide().posFrom);
        hud.Run(AnimUIMove::kStartDelaySeconds - 2 * GameHarness::kFrame);
        EXPECT_EQ(At(), slide().posFrom) << "waits a tenth of a second";
        hud.Run(4 * GameHarness::kFrame + slide().timeMove * 0.5f);
        const glm::vec2 midway = At();
        EXPECT_NE(midway, slide().posFrom);
        EXPECT_NE(midway, slide().posTo);
        hud.Run(slide().timeMove * 0.5f);
        EXPECT_EQ(At(), slide().posTo);
    }

    GameSceneHud hud;
};

TEST_P(AnimUIMoveTest, SlidesInFromPosFromEveryTimeItsElementIsShown) {
    ASSERT_NE(slide().posFrom, slide().posTo);
    hud.Run(1.0f);  // the slide of the scene's opening
    ASSERT_EQ(At(), slide().posTo);
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE("showing " + std::to_string(showing));
        GetParam().showAgain(column());
        ExpectASlideFromTheStart();
    }
}

INSTANTIATE_TEST_SUITE_P(Showings, AnimUIMoveTest,
                         testing::Values(ShowCase{[](GameObject& column) {
                                                      column.SetActive(false);
                                                      column.SetActive(true);
                                                  },
                                                  "HiddenAndShownAgain"},
                                         ShowCase{[](GameObject& column) {
                                                      column.SetActive(false);
                                                      // Shown, hidden and shown again before a frame passes: one slide,
                                                      // from posFrom.
                                                      column.SetActive(true);
                                                      column.SetActive(false);
                                                      column.SetActive(true);
                                                  },
                                                  "ShownTwiceInOneFrame"},
                                         ShowCase{[](GameObject& column) {
                                                      column.GetComponent<AnimUIMove>()->StartAnimation();
                                                  },
                                                  "StartAnimation"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
