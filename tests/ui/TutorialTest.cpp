#include <gtest/gtest.h>

#include "GameSceneHud.h"
#include "machine/GameManager.h"
#include "platform/core/GameObject.h"
#include "ui/Tutorial.h"

namespace {

// The tutorial of the real game scene. Its taps land on the hint, over the playfield: each must also drop a coin.
class TutorialTest : public testing::Test {
protected:
    Tutorial& tutorial() { return *hud.Find("TutorialCanvas").GetComponent<Tutorial>(); }
    GameObject& overlay() { return hud.Find("TutorialOverlay"); }
    bool Shown() { return overlay().activeInHierarchy(); }

    /// Taps the hint; the tap must drop a coin through the overlay.
    void TapTheHint() {
        const std::int64_t made = hud.CoinsMade();
        const std::int32_t wallet = GameManager::Instance()->coins;
        hud.TapOn(hud.Find("Hint"));
        EXPECT_EQ(hud.CoinsMade(), made + 1) << "the tap dropped a coin";
        EXPECT_EQ(GameManager::Instance()->coins, wallet - 1);
    }
    void DismissWithThreeTaps() {
        for (int tap = 0; tap < Tutorial::kTapsToDismiss; ++tap) {
            EXPECT_TRUE(Shown()) << "before tap " << tap + 1;
            TapTheHint();
            hud.Run(0.25f);
        }
    }

    GameSceneHud hud;
};

TEST_F(TutorialTest, ShowsAtTheOpeningAndThreeTapsThatEachDropACoinSendItAway) {
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(tutorial().isActive);
    DismissWithThreeTaps();
    EXPECT_TRUE(Shown()) << "shrinking for half a second from the third tap";
    hud.Run(0.3f);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(tutorial().isActive);
}

TEST_F(TutorialTest, TwentyIdleSecondsBringItBackAndThreeMoreTapsDismissItAgain) {
    DismissWithThreeTaps();
    hud.Run(0.3f);
    ASSERT_FALSE(Shown());  // hidden for less than 0.1 s
    hud.Run(19.5f);
    EXPECT_FALSE(Shown()) << "not yet 20 seconds";
    hud.Run(0.6f);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(tutorial().tapCount, 0);
    EXPECT_FLOAT_EQ(overlay().transform().localScale().x, 1.0f) << "back at full size";
    DismissWithThreeTaps();
    hud.Run(0.3f);
    EXPECT_FALSE(Shown());
}

TEST_F(TutorialTest, StaysAwayWhileThePlayerNeverWaitsTwentySeconds) {
    DismissWithThreeTaps();
    for (int tap = 0; tap < 4; ++tap) {
        hud.Run(15.0f);
        EXPECT_FALSE(Shown()) << "after " << tap << " taps";
        TapTheHint();
    }
    hud.Run(20.1f);
    EXPECT_TRUE(Shown());
}

TEST_F(TutorialTest, TapsDuringTheShrinkCountOnStartItAgainAndItStillEndsHidden) {
    DismissWithThreeTaps();  // the third tap was 0.25 s ago
    TapTheHint();            // the shrink starts again, half a second from now
    hud.Run(0.4f);
    EXPECT_TRUE(Shown()) << "the shrink started over at the fourth tap";
    EXPECT_TRUE(tutorial().isActive);
    hud.Run(0.2f);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(tutorial().isActive);
    EXPECT_EQ(tutorial().tapCount, 4);
}

}  // namespace
