#include <gtest/gtest.h>

#include "GameSceneHud.h"
#include "backend/PlayfabManager.h"
#include "machine/CoinLedger.h"
#include "machine/GameManager.h"
#include "persistence/SaveManager.h"
#include "platform/core/GameObject.h"
#include "progression/LevelManager.h"
#include "support/GameHarness.h"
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

std::size_t CoinsOnThePlayfield(const GameHarness& game) {
    std::size_t coins = 0;
    for (const GameObject* coin : game.objects().coinContainer->transform().children()) {
        coins += coin->isDestroyed() ? 0 : 1;
    }
    return coins;
}

// A returning player's game opens over the restored playfield, its machine still for a moment: the hand is back,
// whole, and the three taps that send it away are the player's first coins of the session.
TEST(TutorialOfAReturningPlayer, ShowsOverTheRestoredPlayfieldAndItsTapsDropCoinsThroughTheWait) {
    SavedPlayer player;
    std::size_t saved = 0;
    {
        GameHarness game(player, 1);
        game.StartScenes();
        game.Run(2 * GameHarness::kFrame);
        for (int tap = 0; tap < Tutorial::kTapsToDismiss; ++tap) {
            game.TapOn(*game.engine().scene().Find("Hint"));
            game.Run(0.25f);
        }
        game.Run(5.0f);
        ASSERT_FALSE(game.engine().scene().Find("TutorialOverlay")->activeSelf());
        SaveManager::Instance()->currentTime = SaveManager::Instance()->saveTime;  // the periodic save, this frame
        game.Frame();
        saved = CoinsOnThePlayfield(game);
    }

    GameHarness game(player, 2);
    game.StartScenes();
    game.Run(2 * GameHarness::kFrame);  // the start-up step restores the playfield
    PlayfabManager::Instance()->currentLevelData = {{1, 50, 1000000}, {2, 60, 2000000}};
    LevelManager::Instance()->GetLevelXP();
    ASSERT_GT(saved, 100u);
    ASSERT_EQ(CoinsOnThePlayfield(game), saved) << "the playfield came back";
    Scene& scene = game.engine().scene();
    const Tutorial& tutorial = *scene.Find("TutorialCanvas")->GetComponent<Tutorial>();
    const GameObject& overlay = *scene.Find("TutorialOverlay");
    EXPECT_TRUE(overlay.activeInHierarchy());
    EXPECT_TRUE(tutorial.isActive);
    EXPECT_EQ(tutorial.tapCount, 0);
    EXPECT_FLOAT_EQ(overlay.transform().localScale().x, 1.0f);
    for (int tap = 1; tap <= Tutorial::kTapsToDismiss; ++tap) {
        const std::int64_t made = CoinLedger::Instance()->coinsCreated;
        const std::int32_t wallet = GameManager::Instance()->coins;
        game.TapOn(*scene.Find("Hint"));
        game.Frame();
        EXPECT_EQ(CoinLedger::Instance()->coinsCreated, made + 1) << "tap " << tap << " dropped a coin";
        EXPECT_EQ(GameManager::Instance()->coins, wallet - 1) << "tap " << tap;
        game.Run(0.25f);
    }
    game.Run(0.5f);
    EXPECT_FALSE(overlay.activeInHierarchy());
}

}  // namespace
