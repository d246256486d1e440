/*
 * Follows the level-completed panel from the level-up that schedules it to the coins it pays.
 * Tests either give points to the level manager, which opens the panel three seconds of real time
 * later, or call Open to skip the wait. The panel looks up its amount in the backend's table at
 * the moment it is activated, so the table and the level must be in place before that. Only
 * Collect moves the amount into the wallet; either button closes the panel and so makes room for
 * the next waiting level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgressionFixture.h"
#include "platform/core/Time.h"

namespace {

class LevelCompletedPanelTest : public ProgressionFixture {
protected:
    // One frame lets the components start before a test changes points, levels or the table.
    LevelCompletedPanelTest() { Frame(); }

    void Open(int level) {
        // The level has to be written first, because activation reads it at once. On a panel that
        // is already open the activation has no effect, so the old amount stays.
        panel->currentLevel = level;
        panel->gameObject().SetActive(true);
    }
    int Wallet() const { return game->coins; }
};

TEST_F(LevelCompletedPanelTest, OpensThreeSecondsOfRealTimeAfterTheLevelUpWhileTheGameIsPaused) {
    // At scale 0 only a wait on real time can end. The fixture's destructor sets the scale back to
    // 1.
    Time::SetTimeScale(0.0f);
    levels->AddLevelPoints(100);
    Run(2.9f);
    EXPECT_FALSE(PanelOpen());
    Run(0.2f);
    ASSERT_TRUE(PanelOpen());
    // The panel carries the level completed, 1, and not the level reached, 2, so it offers the 50
    // coins of the first row.
    EXPECT_EQ(panel->currentLevel, 1);
    EXPECT_EQ(panel->amount, 50);
}

struct TwoLevelUpsCase {
    const char* name;
    bool closeBeforeTheSecond;
    int amountShown;
    int levelGiven;
};

class TwoLevelUps : public LevelCompletedPanelTest, public testing::WithParamInterface<TwoLevelUpsCase> {};

// Level-ups at 0 s and 1 s: the openings come at 3 s and 4 s, each with its own level; one that finds the panel
// open leaves it as it is and waits its turn.
TEST_P(TwoLevelUps, EachOpeningCarriesItsOwnLevelAndAnOpenPanelKeepsItsAmount) {
    const TwoLevelUpsCase& c = GetParam();
    levels->AddLevelPoints(100);
    Run(1.0f);
    // The total is now 250, which meets the requirement of level 2.
    levels->AddLevelPoints(150);
    ASSERT_EQ(levels->currentLevel, 3);
    // Stops at 3.5 s, between the first opening at 3 s and the second one due at 4 s.
    Run(2.5f);
    ASSERT_TRUE(PanelOpen());
    EXPECT_EQ(panel->amount, 50);
    if (c.closeBeforeTheSecond) panel->Close();
    // Reaches 4.5 s. If the panel was closed, the second opening has taken place with level 2 and
    // its 60 coins; if not, level 1 and its 50 are still shown.
    Run(1.0f);
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(panel->amount, c.amountShown);
    EXPECT_EQ(panel->currentLevel, c.levelGiven);
}

INSTANTIATE_TEST_SUITE_P(Openings, TwoLevelUps,
                         testing::Values(TwoLevelUpsCase{"StillOpen", false, 50, 1},
                                         TwoLevelUpsCase{"ClosedInBetween", true, 60, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct QueuedLevelsCase {
    const char* name;
    std::vector<bool> collect;  ///< per panel in turn: Collect, or Close without paying
    int paid;
};

class QueuedLevels : public LevelCompletedPanelTest, public testing::WithParamInterface<QueuedLevelsCase> {};

// Three level-ups in a fifth of a second, before the first panel opens: each level's panel comes once, in order,
// a moment after the one before it closes, and pays its own reward.
TEST_P(QueuedLevels, EveryLevelReachedOffersItsOwnRewardOnceInOrder) {
    // The fourth row is needed for the third level-up: with three rows level 3 would be the
    // maximum. The gains below bring the total to 100, 250 and 450, each exactly the requirement
    // of its level.
    backend->currentLevelData = {{1, 50, 100}, {2, 60, 250}, {3, 70, 450}, {4, 80, 700}};
    for (const int points : {100, 150, 200}) {
        levels->AddLevelPoints(points);
        Run(0.1f);
    }
    ASSERT_EQ(levels->currentLevel, 4);
    // Read after the level-ups, so the final difference covers what the panels pay.
    const int before = Wallet();
    // Now at 3.3 s. The openings were due at 3.0, 3.1 and 3.2 s, so the second and third found the
    // panel open and are waiting.
    Run(3.0f);
    std::vector<int> offered;
    for (const bool collect : GetParam().collect) {
        ASSERT_TRUE(PanelOpen()) << "panel " << offered.size() + 1;
        offered.push_back(panel->currentLevel);
        // The rows pay 50, 60 and 70, which is 40 plus ten per level.
        EXPECT_EQ(panel->amount, 40 + 10 * panel->currentLevel);
        if (collect) {
            panel->Collect();
        } else {
            panel->Close();
        }
        EXPECT_FALSE(PanelOpen());
        // Three frames more than the pause between two panels, so the next one is surely open.
        Run(LevelCompletedPanel::kNextLevelSeconds + 0.05f);
    }
    EXPECT_EQ(offered, (std::vector<int>{1, 2, 3}));
    // Longer than the three-second delay, so a repeated opening would show.
    Run(5.0f);
    EXPECT_FALSE(PanelOpen()) << "nothing offered twice";
    EXPECT_EQ(Wallet(), before + GetParam().paid);
}

// Collecting all three pays 50 + 60 + 70 = 180; leaving out the second pays 120.
INSTANTIATE_TEST_SUITE_P(Rewards, QueuedLevels,
                         testing::Values(QueuedLevelsCase{"AllCollected", {true, true, true}, 180},
                                         QueuedLevelsCase{"SecondClosed", {true, false, true}, 120},
                                         QueuedLevelsCase{"AllClosed", {false, false, false}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelCompletedPanelTest, CollectPaysTheLevelsRewardWithAToastAndCloses) {
    backend->currentLevelData = {{4, 500, 900}};
    const int before = Wallet();
    Open(4);
    EXPECT_EQ(panel->coinText->text,
              "<size=55><color=#FAFF40>Congratulations!</color></size> \nYou earned <size=45><color=#4FFF2F>500</color>"
              "</size> coins");
    panel->Collect();
    EXPECT_EQ(Wallet(), before + 500);
    // No frame has passed since Collect, so the new balance is stored within the call.
    EXPECT_EQ(Preferences::GetInt("Coins"), before + 500);
    EXPECT_EQ(toast->toastMessage->text, "Earned +500 coins!");
    EXPECT_FALSE(PanelOpen());
}

TEST_F(LevelCompletedPanelTest, ClosePaysNothingAndTheRewardIsNotOfferedAgain) {
    backend->currentLevelData = {{4, 500, 900}};
    const int before = Wallet();
    Open(4);
    panel->Close();
    EXPECT_FALSE(PanelOpen());
    Run(10.0f);
    EXPECT_EQ(Wallet(), before);
    EXPECT_TRUE(toast->toastMessage->text.empty());
    EXPECT_FALSE(PanelOpen());
}

struct FallbackCase {
    const char* name;
    std::vector<PlayfabLevelData> table;
    std::vector<int> openedLevels;
    // One amount for each entry of `openedLevels`, in the same order.
    std::vector<int> amounts;
};

class RewardLookup : public LevelCompletedPanelTest, public testing::WithParamInterface<FallbackCase> {};

TEST_P(RewardLookup, FallsBackToTheFirstRowUntilALevelWasFoundThenKeepsTheLastAmount) {
    const FallbackCase& c = GetParam();
    backend->currentLevelData = c.table;
    std::vector<int> amounts;
    for (int level : c.openedLevels) {
        Open(level);
        amounts.push_back(panel->amount);
        // Without closing, the next Open would find the panel active and look up nothing.
        panel->Close();
    }
    EXPECT_EQ(amounts, c.amounts);
}

const std::vector<PlayfabLevelData> kRows{{1, 50, 100}, {2, 60, 250}, {3, 70, 450}};

// For 9, 2, 9, 0 the first miss takes the first row's 50, level 2 is found with 60, and both later
// misses keep that 60.
INSTANTIATE_TEST_SUITE_P(
    Tables, RewardLookup,
    testing::Values(FallbackCase{"FoundLevels", kRows, {3, 1}, {70, 50}},
                    FallbackCase{"MissingBeforeAnyFoundTakesTheFirstRow", kRows, {9, 9}, {50, 50}},
                    FallbackCase{"MissingAfterAFoundKeepsTheLastAmount", kRows, {9, 2, 9, 0}, {50, 60, 60, 60}},
                    FallbackCase{"EmptyTablePaysNothing", {}, {1, 5}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelCompletedPanelTest, IsFoundStaysSetForTheLifeOfThePanel) {
    Open(2);
    panel->Close();
    EXPECT_TRUE(panel->isFound);
    // With the table gone the second lookup cannot succeed, so the flag and the 60 coins are what
    // the first one left behind.
    backend->currentLevelData.clear();
    Open(2);
    EXPECT_TRUE(panel->isFound);
    EXPECT_EQ(panel->amount, 60);
}

TEST_F(LevelCompletedPanelTest, ActivatingAnOpenPanelChangesNothing) {
    Open(3);
    Open(1);
    EXPECT_EQ(panel->amount, 70);
}

}  // namespace
