/*
 * Checks what the achievements panel decides each time it opens: it matches the backend's rows to
 * its entries by position, compares each row with the player's standing, shows or hides the lock,
 * and reports a new unlock to analytics. The fixture builds a closed panel with three entries; a
 * test sets the standing and the rows first, opens the panel, and then reads locks, events and
 * stored marks. The lock follows the current standing, while a mark in Preferences keeps an unlock
 * from being reported twice.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "ProgressionFixture.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Text.h"
#include "progression/Achievement.h"
#include "progression/AchievementPopup.h"

namespace {

// The row of the examples: achievement 2 asks for 5 vehicles, level 10 and 1000 coins.
const PlayfabAchievementsData kSecond{2, 5, 10, 1000};
// Stays locked in every test here. The largest standing used meets its 41 vehicles, but falls far
// short of level 500 and of the coins.
const PlayfabAchievementsData kOutOfReach{9, 41, 500, 2000000000};
// The 2 is the index carried by the row, not the entry's position in the panel, which is 0.
const char* const kSecondReport = "Achievement_2_Unlocked_lanternbay";

// The achievements panel over the progression's managers, closed, with three entries.
class AchievementPopupTest : public ProgressionFixture {
protected:
    AchievementPopupTest() {
        panel = AddClosedPopup<AchievementPopup>("Achievements");
        GameObject* card = panel->popup.Get();
        for (int i = 0; i < 3; ++i) {
            GameObject* entry = scene.CreateObject("Entry", card);
            Achievement* achievement = entry->AddComponent<Achievement>();
            achievement->achievementLabel = "Entry " + std::to_string(i);
            achievement->achievementText = entry->AddComponent<Text>();
            // The lock is a child of the entry, so switching it off hides the lock and its text
            // but leaves the title showing.
            GameObject* lock = scene.CreateObject("Lock", entry);
            achievement->lockObject = lock;
            achievement->lockText = lock->AddComponent<Text>();
            panel->achievements.emplace_back(achievement);
        }
        // One row for each entry, in the same order, so entry 0 takes achievement 2 and the other
        // two stay out of reach.
        backend->currentAchievements = {kSecond, kOutOfReach, kOutOfReach};
        Frame();  // the data store's start-up
    }

    // Coins come before the level here, while a row lists vehicles, level and then coins. Only the
    // number of vehicles matters to these tests, so the indexes are simply 0 up to the count. Call
    // it before Open, which is when the standing is read.
    void Stand(int vehicles, int coins, int level) {
        data->data.list_CollectedVehicleIndexes.clear();
        for (int i = 0; i < vehicles; ++i) data->data.list_CollectedVehicleIndexes.push_back(i);
        backend->playerCoins = coins;
        backend->playerLevel = level;
    }
    void Open() { Reopen(*panel); }
    Achievement& Entry(int i) const { return *panel->achievements[static_cast<std::size_t>(i)].Get(); }
    bool Locked(int i) const { return Entry(i).lockObject->activeSelf(); }
    // Counts exact matches of the event's full name.
    int Reports(const std::string& name) const {
        return static_cast<int>(std::count(analytics->events.begin(), analytics->events.end(), name));
    }

    AchievementPopup* panel = nullptr;
};

struct StandingCase {
    const char* name;
    int vehicles;
    int coins;
    int level;
    bool unlocked;
};

class AchievementRequirements : public AchievementPopupTest, public testing::WithParamInterface<StandingCase> {};

TEST_P(AchievementRequirements, AllThreeMustBeMetToUnlockAndReport) {
    const StandingCase& c = GetParam();
    Stand(c.vehicles, c.coins, c.level);
    Open();
    EXPECT_EQ(Entry(0).achievementIndex, 2);
    EXPECT_EQ(Entry(0).requiredTrophyNeed, 5);
    EXPECT_EQ(Entry(0).requiredCoinNeed, 1000);
    EXPECT_EQ(Entry(0).requiredLevelNeed, 10);
    // The text is the same for locked and unlocked cases, since it names what the row asks for and
    // not what is still lacking.
    EXPECT_EQ(Entry(0).lockText->text, "COLLECT 5 CARS\n<color=#FF812F>HAVE 1000 COINS</color>\nREACH LEVEL 10");
    EXPECT_EQ(Locked(0), !c.unlocked);
    EXPECT_EQ(Reports(kSecondReport), c.unlocked ? 1 : 0);
    EXPECT_EQ(Preferences::GetInt("Achievement2"), c.unlocked ? 1 : 0);
    EXPECT_TRUE(Locked(1)) << "out of reach";
    // With the count above, this shows that the out-of-reach entries sent nothing under another
    // name either.
    EXPECT_EQ(analytics->events.size(), c.unlocked ? 1u : 0u);
}

// The thresholds are inclusive: exactly 5 vehicles, 1000 coins and level 10 unlock. Each of the
// next three cases is one short in a single requirement, so each comparison is tested by itself.
INSTANTIATE_TEST_SUITE_P(Thresholds, AchievementRequirements,
                         testing::Values(StandingCase{"AllThreeAtTheirThresholds", 5, 1000, 10, true},
                                         StandingCase{"OneVehicleShort", 4, 1000, 10, false},
                                         StandingCase{"OneCoinShort", 5, 999, 10, false},
                                         StandingCase{"OneLevelShort", 5, 1000, 9, false},
                                         StandingCase{"WellPastAllThree", 41, 250000, 80, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AchievementPopupTest, TheTitleIsShownOnceTheEntryIsCreated) {
    Open();
    // This entry's row is out of reach, so the title is filled in for locked entries too.
    EXPECT_EQ(Entry(1).achievementText->text, "Entry 1");
}

TEST_F(AchievementPopupTest, TheUnlockIsReportedOnceAndNotAgainAfterALockAndAnUnlock) {
    Stand(5, 1000, 10);
    Open();
    Open();
    EXPECT_EQ(Reports(kSecondReport), 1) << "opening again sends nothing";

    // One coin below the threshold locks the entry again even though its unlock has been reported
    // and marked.
    backend->playerCoins = 999;  // spent, as far as the backend knows
    Open();
    EXPECT_TRUE(Locked(0)) << "decided afresh at every opening";
    backend->playerCoins = 1000;
    Open();
    EXPECT_FALSE(Locked(0));
    // The second unlock finds the mark left by the first opening and sends nothing.
    EXPECT_EQ(Reports(kSecondReport), 1);
}

TEST_F(AchievementPopupTest, AnUnlockReportedOnAnEarlierRunIsNotReportedAgain) {
    // Stands in for the mark an earlier run left. It stops the report only; the entry still
    // unlocks because the standing meets the row.
    Preferences::SetInt("Achievement2", 1);
    Stand(5, 1000, 10);
    Open();
    EXPECT_FALSE(Locked(0));
    EXPECT_EQ(Reports(kSecondReport), 0);
}

TEST_F(AchievementPopupTest, RowsBeyondTheEntriesAreIgnored) {
    // Five rows for three entries. The last two ask for nothing, so if the panel evaluated them
    // they would count as met and leave an event or a mark behind.
    backend->currentAchievements = {kOutOfReach, kOutOfReach, kOutOfReach, {4, 0, 0, 0}, {5, 0, 0, 0}};
    Stand(41, 5000, 50);
    Open();
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_FALSE(Preferences::HasKey("Achievement4"));
}

TEST_F(AchievementPopupTest, EntriesWithoutARowStayLockedWithoutRequirements) {
    // Entries 1 and 2 have no row. They must not be taken as having nothing to meet, which would
    // unlock them.
    backend->currentAchievements = {kSecond};
    Stand(5, 1000, 10);
    Open();
    EXPECT_FALSE(Locked(0));
    for (const int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Locked(i));
        EXPECT_EQ(Entry(i).lockText->text, "");
    }
    EXPECT_EQ(analytics->events, std::vector<std::string>{kSecondReport});
}

TEST_F(AchievementPopupTest, AnUnlockThatCouldNotBeReportedIsReportedAtTheNextOpening) {
    Stand(5, 1000, 10);
    scene.Destroy(&SingularManager::Instance()->gameObject());
    // A frame passes between the removal and the opening, so the panel opens with the manager
    // gone.
    Frame();
    Open();
    EXPECT_FALSE(Locked(0));
    // The mark is tied to the report and not to the unlock; setting it here would lose the report
    // for good.
    EXPECT_FALSE(Preferences::HasKey("Achievement2")) << "nothing went out, so nothing is marked";

    // With a manager back and no mark stored, the next opening sends the pending report once and
    // only then marks it.
    scene.CreateObject("SingularManager")->AddComponent<SingularManager>();
    Open();
    EXPECT_EQ(Reports(kSecondReport), 1);
    EXPECT_EQ(Preferences::GetInt("Achievement2"), 1);
}

}  // namespace
