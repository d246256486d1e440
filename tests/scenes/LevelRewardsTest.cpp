/*
 * Raises three levels faster than the reward panel can offer them, then collects the rewards one
 * by one, checking that the panel keeps them in order and that each click adds exactly that
 * level's reward to the balance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/PlayfabManager.h"
#include "machine/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/LevelCompletedPanel.h"
#include "progression/LevelManager.h"
#include "support/GameHarness.h"
#include "ui/ToastMessage.h"
#include "ui/UIManager.h"

namespace {

// Three level-ups in quick succession on the real scene, with the shipped level table: the scene's panel offers
// each level's reward in turn, and its Collect button pays each one once.
TEST(LevelRewards, ThreeQuickLevelUpsPayEachLevelsRewardInTurnThroughTheScenesPanel) {
    GameHarness game;
    GameSceneOptions options;
    options.coinCount = 0;
    game.StartScenes(options);
    game.Frame();
    game.Frame();
    LevelManager* levels = LevelManager::Instance();
    const std::vector<PlayfabLevelData>& table = PlayfabManager::Instance()->currentLevelData;
    // Three rows for the completed levels and one for level 4, which the player ends up on.
    ASSERT_GE(table.size(), 4u);
    for (int levelUp = 0; levelUp < 3; ++levelUp) {
        // Adds just the points still missing, read afresh each time because the requirement
        // belongs to the current level.
        levels->AddLevelPoints(levels->pointsToRequireNextLevel - levels->currentPoints);
        // All three level-ups fit into 0.3 seconds, before the first panel opens.
        game.Run(0.1f);
    }
    ASSERT_EQ(levels->currentLevel, 4) << "the badge reads 4";

    LevelCompletedPanel* panel = UIManager::Instance()->panel_levelCompleted.Get();
    Button* collect = panel->gameObject().FindChild("Popup")->FindChild("PrimaryButton")->GetComponent<Button>();
    game.Run(LevelManager::kPanelDelaySeconds);
    // Row 0 holds the reward for completing level 1, so the index trails the level by one.
    for (std::size_t completed = 0; completed < 3; ++completed) {
        SCOPED_TRACE("level " + std::to_string(completed + 1));
        ASSERT_TRUE(panel->gameObject().activeSelf());
        const std::int32_t reward = table[completed].Reward;
        EXPECT_EQ(panel->amount, reward);
        const std::int32_t before = GameManager::Instance()->coins;
        collect->Click();
        EXPECT_EQ(GameManager::Instance()->coins, before + reward);
        EXPECT_EQ(ToastMessage::Instance()->toastMessage->text, "Earned +" + std::to_string(reward) + " coins!");
        EXPECT_FALSE(panel->gameObject().activeSelf());
        // Waits out the pause before the next offer; after the third click it gives an unwanted
        // fourth offer time to appear.
        game.Run(LevelCompletedPanel::kNextLevelSeconds + 0.1f);
    }
    EXPECT_FALSE(panel->gameObject().activeSelf()) << "level 4 is not completed yet";
}

}  // namespace
