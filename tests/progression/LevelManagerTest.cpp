/*
 * Pins down how points become levels and how the bar, the label and the stored values follow.
 * Points are a running total that a level-up does not reset; each gain is added, stored and
 * compared with the current requirement, and raises the level by one at most. GetLevelXP derives
 * that requirement from the backend's table, and the bar is drawn from it, so the level and points
 * must be set first, then the requirement, then the bar. The highest level in the table is the
 * ceiling.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgressionFixture.h"
#include "support/LogCapture.h"

namespace {

class LevelManagerTest : public ProgressionFixture {
protected:
    /// The scene has started; the player is at `level` with `points`, as the data store's start-up leaves them.
    void StartAt(int level, int points) {
        // The values are written after the first frame, so that start-up cannot replace them.
        Frame();
        levels->currentLevel = level;
        levels->currentPoints = points;
        // Must precede the redraw, since the bar takes its maximum from the requirement found
        // here.
        levels->GetLevelXP();
        ui->UpdateSliderValue();
    }
};

struct LevelUpCase {
    const char* name;
    int level;
    int points;
    std::vector<int> gains;
    int levelAfter;
    int requirementAfter;
    // The points total at the last level-up, or 0 if there was none at level 1.
    float barMinAfter;
};

class LevelUps : public LevelManagerTest, public testing::WithParamInterface<LevelUpCase> {};

// Rows (1, XP 100), (2, 250), (3, 450).
TEST_P(LevelUps, RaiseOneLevelPerGainAndFillTheBarFromThePointsAtTheLevelUp) {
    const LevelUpCase& c = GetParam();
    StartAt(c.level, c.points);
    for (int gain : c.gains) levels->AddLevelPoints(gain);
    EXPECT_EQ(levels->currentLevel, c.levelAfter);
    EXPECT_EQ(levels->pointsToRequireNextLevel, c.requirementAfter);
    EXPECT_FLOAT_EQ(bar->minValue, c.barMinAfter);
    EXPECT_FLOAT_EQ(bar->maxValue, static_cast<float>(c.requirementAfter));
    EXPECT_EQ(levelText->text, std::to_string(c.levelAfter));
    // Without a level-up nothing is expected to have stored the level, so the preference is
    // checked only after a rise. The points below are stored on each gain.
    if (c.levelAfter != c.level) {
        EXPECT_EQ(Preferences::GetInt("Level"), c.levelAfter);
    }
    EXPECT_EQ(Preferences::GetInt("LevelProgression"), levels->currentPoints);
}

// From 90 a gain of 200 gives 290, which exceeds both 100 and 250, yet only level 2 is reached.
// One more point gives 291, still above 250, and raises level 3, so the bar then starts at 291.
INSTANTIATE_TEST_SUITE_P(ThreeRows, LevelUps,
                         testing::Values(LevelUpCase{"TenMoreReachTheThreshold", 1, 90, {10}, 2, 250, 100.0f},
                                         LevelUpCase{"ALargeGainRaisesOnlyOneLevel", 1, 90, {200}, 2, 250, 290.0f},
                                         LevelUpCase{
                                             "TheNextGainOfAnySizeRaisesTheNext", 1, 90, {200, 1}, 3, 450, 291.0f},
                                         LevelUpCase{"BelowTheThresholdNothingRises", 1, 0, {99}, 1, 100, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RestartCase {
    const char* name;
    int level;
    int points;
    // The previous level's requirement, lowered to the points when they are fewer, and 0 when the
    // previous level has no row.
    float barMin;
};

class RestartedBar : public LevelManagerTest, public testing::WithParamInterface<RestartCase> {};

// A restarted game's bar shows this level's progress, as the level-up left it: it starts at the requirement the
// previous level met, not at 0, so 240 of level 2 (100 to 250) is nearly full, not a quarter short.
TEST_P(RestartedBar, StartsAtThePreviousLevelsRequirement) {
    const RestartCase& c = GetParam();
    StartAt(c.level, c.points);
    EXPECT_FLOAT_EQ(bar->minValue, c.barMin);
    EXPECT_FLOAT_EQ(bar->value(), static_cast<float>(c.points));
}

// At level 3 the previous requirement is 250, so 300 points start the bar at 250 and 90 points
// start it at 90. Levels 1 and 5 have no row before them in this table and start at 0.
INSTANTIATE_TEST_SUITE_P(ThreeRows, RestartedBar,
                         testing::Values(RestartCase{"FirstLevelFromZero", 1, 40, 0.0f},
                                         RestartCase{"SecondLevelFromTheFirstsRequirement", 2, 240, 100.0f},
                                         RestartCase{"ThirdLevelFromTheSeconds", 3, 300, 250.0f},
                                         RestartCase{"PointsBelowTheRequirementMetStartTheBar", 3, 90, 90.0f},
                                         RestartCase{"BeyondTheTableFromZero", 5, 900, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelManagerTest, BelowTheThresholdTheBarShowsThePoints) {
    StartAt(1, 0);
    levels->AddLevelPoints(40);
    EXPECT_FLOAT_EQ(bar->value(), 40.0f);
    EXPECT_EQ(levelText->text, "1");
}

TEST_F(LevelManagerTest, AtTheMaximumLevelPointsAreLoggedAndStoredButNothingElseChanges) {
    // 500 is already above the 450 of level 3, so the ceiling alone holds the level back.
    StartAt(3, 500);
    const float barValue = bar->value();
    // A marker: any redraw of the label would overwrite it with the level.
    levelText->text = "unchanged";
    LogCapture log;
    levels->AddLevelPoints(1000);
    EXPECT_TRUE(log.Contains(Log::Level::Info, "MAX LEVEL :3"));
    EXPECT_EQ(levels->currentLevel, 3);
    EXPECT_EQ(levels->currentPoints, 1500);
    EXPECT_EQ(Preferences::GetInt("LevelProgression"), 1500);
    EXPECT_FLOAT_EQ(bar->value(), barValue) << "the bar is not refreshed";
    EXPECT_EQ(levelText->text, "unchanged");
    EXPECT_TRUE(analytics->events.empty());
    // Longer than the three seconds after which a level-up would open the panel.
    Run(3.5f);
    EXPECT_FALSE(PanelOpen());
}

// The line names the highest level of the table, not the player's, so it appears at level 1 too.
TEST_F(LevelManagerTest, TheMaximumLevelIsLoggedOnEveryGain) {
    StartAt(1, 0);
    LogCapture log;
    levels->AddLevelPoints(1);
    levels->AddLevelPoints(1);
    int lines = 0;
    // Each match adds 1, as the comparison converts to an integer.
    for (const auto& line : log.lines) lines += line.text == "MAX LEVEL :3";
    EXPECT_EQ(lines, 2);
}

struct RequirementCase {
    const char* name;
    std::vector<PlayfabLevelData> table;
    int level;
    int points;
    int requirement;
};

class Requirements : public LevelManagerTest, public testing::WithParamInterface<RequirementCase> {};

TEST_P(Requirements, ComeFromTheLevelsRowOrFromTheTopRowOnTopOfThePoints) {
    const RequirementCase& c = GetParam();
    // Replaced before StartAt, which computes the requirement from it.
    backend->currentLevelData = c.table;
    StartAt(c.level, c.points);
    EXPECT_EQ(levels->pointsToRequireNextLevel, c.requirement);
}

const std::vector<PlayfabLevelData> kThreeRows{{1, 50, 100}, {2, 60, 250}, {3, 70, 450}};

// A level without a row takes the top row's figure plus the points: level 7 with 600 needs 450 +
// 600 = 1050, and the gap at level 2 with 120 needs 570. Among equal levels the first row counts,
// so level 5 with 10 needs 460 and not 1009. In the last case 450 + 2147483400 would pass the
// largest int by 203, so the sum is held at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Tables, Requirements,
    testing::Values(RequirementCase{"OwnRow", kThreeRows, 2, 120, 250},
                    RequirementCase{"BackendLevelSevenBeyondTheTable", kThreeRows, 7, 600, 1050},
                    RequirementCase{"GapTakesTheTopRow", {{1, 50, 100}, {3, 70, 450}}, 2, 120, 570},
                    RequirementCase{"FirstRowOfTheTopLevel", {{1, 50, 100}, {3, 70, 450}, {3, 80, 999}}, 5, 10, 460},
                    RequirementCase{"FirstMatchingRowWins", {{1, 50, 100}, {1, 50, 300}}, 1, 0, 100},
                    RequirementCase{"EmptyTableKeepsTheRequirement", {}, 4, 1000, 100},
                    RequirementCase{"TopRowPlusPointsStopsAtTheIntegerTop", kThreeRows, 9, 2147483400, 2147483647}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelManagerTest, AnEmptyTableAllowsNoLevelUpAndKeepsTheRequirement) {
    // With no rows there is no top level, so 5000 points exceed the requirement of 100 without
    // raising the level, and no maximum is logged.
    backend->currentLevelData.clear();
    StartAt(1, 0);
    LogCapture log;
    levels->AddLevelPoints(5000);
    EXPECT_EQ(levels->currentLevel, 1);
    EXPECT_EQ(levels->pointsToRequireNextLevel, 100);
    EXPECT_EQ(Preferences::GetInt("LevelProgression"), 5000);
    EXPECT_FALSE(log.Contains(Log::Level::Info, "MAX LEVEL :"));
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(LevelManagerTest, ALevelUpReportsTheCompletedLevelAndUnlocksAReachedGift) {
    GiftController* gifts = scene.CreateObject("Gifts")->AddComponent<GiftController>();
    GameObject* lock = scene.CreateObject("Lock");
    // One object serves as both lock visuals, so a single check covers them.
    gifts->lockedObj = lock;
    gifts->lockImage = lock;
    levels->giftController = gifts;
    // Set before the run below, in which the gift takes its copy.
    backend->surpriseStages = {{2, "https://lanternbay.example/a"}};
    StartAt(1, 0);
    Run(0.6f);  // the gift copies the stages
    EXPECT_TRUE(gifts->isLocked);
    levels->AddLevelPoints(100);
    // The first event carries the completed level, 1, although the player is at 2 by now.
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"level_1_completed_lanternbay", "level_11_lanternbay"}));
    EXPECT_FALSE(gifts->isLocked);
    EXPECT_FALSE(lock->activeSelf());
}

TEST_F(LevelManagerTest, ThePointsTotalStopsAtTheIntegerTop) {
    StartAt(3, 2147483000);
    // The plain sum, 2147484000, is 353 above the largest int; signed overflow is undefined in
    // C++, so the total has to be limited before it is stored.
    levels->AddLevelPoints(1000);
    EXPECT_EQ(levels->currentPoints, 2147483647);
}

TEST_F(LevelManagerTest, TheBackendLevelReplacesTheRequirementAndRedrawsTheBar) {
    StartAt(1, 300);
    // Only the level is written here. LevelSet must work out the requirement, 450 + 300 = 750, and
    // redraw both bar and label by itself.
    levels->currentLevel = 7;
    ui->LevelSet();
    EXPECT_EQ(levels->pointsToRequireNextLevel, 750);
    EXPECT_FLOAT_EQ(bar->maxValue, 750.0f);
    EXPECT_EQ(levelText->text, "7");
}

struct RewardCase {
    int draw;
    LevelUpReward reward;
};

// RewardForDraw is static and depends on the draw alone, so no scene or fixture is needed.
class RewardBands : public testing::TestWithParam<RewardCase> {};

TEST_P(RewardBands, SplitTheDrawAtEveryBoundary) {
    EXPECT_EQ(LevelManager::RewardForDraw(GetParam().draw), GetParam().reward);
}

// Both ends of each band are listed: 0 to 40, 41 to 70, 71 to 90, 91 to 95 and 96 to 100. Moving a
// boundary by one makes a case fail.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, RewardBands,
    testing::Values(RewardCase{0, LevelUpReward::PowerCoin}, RewardCase{40, LevelUpReward::PowerCoin},
                    RewardCase{41, LevelUpReward::BigCoin}, RewardCase{70, LevelUpReward::BigCoin},
                    RewardCase{71, LevelUpReward::CoinShower}, RewardCase{90, LevelUpReward::CoinShower},
                    RewardCase{91, LevelUpReward::Vehicle}, RewardCase{95, LevelUpReward::Vehicle},
                    RewardCase{96, LevelUpReward::VehicleAndGems}, RewardCase{100, LevelUpReward::VehicleAndGems}),
    [](const auto& info) { return "Draw" + std::to_string(info.param.draw); });

}  // namespace
