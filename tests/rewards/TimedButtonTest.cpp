/*
 * Checks a button that locks after a number of uses, shows a countdown and frees itself when the
 * wait is over. One half builds a lone button over an in-memory store; the other taps the real
 * buttons in the running game and restarts it. Time passes through a manual clock, and a jump
 * shows only after a frame has let the button look at it again. The saved time and use count share
 * the store under keys made from the button's name, so saved values must be in place before the
 * button starts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "RewardsFixture.h"
#include "platform/core/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Text.h"
#include "rewards/TimedButton.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// One timed button on its own, with its lock and label, over preferences in memory and the test's clock.
class TimedButtonAlone : public testing::Test {
protected:
    TimedButtonAlone() : preferences(PreferenceStore::OpenInMemory().value()) {
        Preferences::Install(*preferences);
        engine.AddSystem(std::make_unique<TweenSystem>());
    }
    ~TimedButtonAlone() override { Preferences::Uninstall(*preferences); }

    TimedButton& Make(std::int32_t howManyFree, std::int32_t waitTime, TimeType timeType) {
        GameObject* object = engine.scene().CreateObject("Reward");
        // The object stays inactive until the fields are set, then gets one frame, so the button
        // returned has already started with its full configuration and read its saved state.
        object->SetActive(false);
        button = object->AddComponent<Button>();
        GameObject* lock = engine.scene().CreateObject("Lock", object);
        timed = object->AddComponent<TimedButton>();
        timed->uniqueButtonName = "Reward";
        timed->howManyFree = howManyFree;
        timed->waitTime = waitTime;
        timed->timeType = timeType;
        timed->rewardButton = button;
        timed->timerText = engine.scene().CreateObject("Timer", lock)->AddComponent<Text>();
        timed->lockObject = lock;
        object->SetActive(true);
        Frame();
        return *timed;
    }
    void Frame() { engine.Frame(1.0f / 60.0f); }
    // True only when all three signs of the lock agree. A test that needs the button entirely free
    // therefore checks them one by one instead of negating this.
    bool Locked() const {
        return !timed->isButtonInteractable && !button->interactable && timed->lockObject->activeSelf();
    }
    std::string Label() const { return timed->timerText->text; }

    std::unique_ptr<PreferenceStore> preferences;
    ManualLocalClock clock;
    // Declared after the store and the clock, so it is destroyed before them and its objects never
    // outlive either.
    Engine engine;
    Button* button = nullptr;
    TimedButton* timed = nullptr;
};

struct CountdownCase {
    const char* name;
    std::int32_t waitTime;
    TimeType timeType;
    milliseconds clockJump;  // after the use, before the next frame (a frame is about 17 ms)
    const char* label;
};

class Countdown : public TimedButtonAlone, public testing::WithParamInterface<CountdownCase> {};

TEST_P(Countdown, ShowsTheTimeLeftToTheSecondWithoutDays) {
    const CountdownCase& c = GetParam();
    Make(1, c.waitTime, c.timeType);
    button->Click();
    clock.Jump(c.clockJump);
    Frame();
    EXPECT_EQ(Label(), c.label);
    EXPECT_TRUE(Locked());
}

// The time left is the wait less the jump and one frame, with fractions cut off. Three minutes are
// 180000 ms: after 178500 ms, 1500 remain and show as one second; after 179600 ms, 400 remain and
// show as zero though the lock still holds. Thirty hours less a frame is one day and 05:59:59, of
// which the day is dropped. Setting the clock back two hours turns three hours into five.
INSTANTIATE_TEST_SUITE_P(
    Cases, Countdown,
    testing::Values(CountdownCase{"ThreeHoursFromTheFirstFrame", 3, TimeType::Hours, 0ms, "02:59:59"},
                    CountdownCase{"ThirtyHoursShowNoDay", 30, TimeType::Hours, 0ms, "05:59:59"},
                    CountdownCase{"OneAndAHalfSecondsLeft", 3, TimeType::Minutes, 178500ms - 17ms, "00:00:01"},
                    CountdownCase{"FourTenthsOfASecondLeft", 3, TimeType::Minutes, 179600ms - 17ms, "00:00:00"},
                    CountdownCase{"ClockSetBackProlongs", 3, TimeType::Hours, -2h, "04:59:59"},
                    CountdownCase{"ClockSetForwardShortens", 3, TimeType::Hours, 150min, "00:29:59"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimedButtonAlone, AClockSetPastTheWaitFreesTheButtonButKeepsTheCount) {
    Make(1, 3, TimeType::Hours);
    button->Click();
    Frame();
    ASSERT_TRUE(Locked());
    clock.Jump(3h);
    Frame();
    EXPECT_TRUE(timed->isButtonInteractable);
    EXPECT_TRUE(button->interactable);
    EXPECT_FALSE(timed->lockObject->activeSelf());
    EXPECT_EQ(Label(), "");
    // Freeing the button during play leaves the saved count alone, unlike a start that finds the
    // wait already over, which removes it.
    EXPECT_EQ(Preferences::GetInt("RewardUsedCount"), 1);
}

// An allowance of 0 behaves like 1: the first use locks. Otherwise the free uses are one fewer
// than the allowance, so 3 gives two free uses and locks on the third.
struct AllowanceCase {
    const char* name;
    std::int32_t howManyFree;
    int freeUses;  // before the use that locks
};

class Allowance : public TimedButtonAlone, public testing::WithParamInterface<AllowanceCase> {};

TEST_P(Allowance, TheUseThatSpendsItLocks) {
    Make(GetParam().howManyFree, 1, TimeType::Hours);
    for (int use = 0; use < GetParam().freeUses; ++use) {
        button->Click();
        Frame();
        ASSERT_FALSE(Locked()) << "use " << use + 1;
    }
    button->Click();
    Frame();
    EXPECT_TRUE(Locked());
    EXPECT_EQ(Preferences::GetInt("RewardUsedCount"), GetParam().freeUses + 1);
    // The stored text holds whole seconds only, so the time in memory is rounded down before the
    // two are compared.
    EXPECT_EQ(LocalClock::Parse(Preferences::GetString("Reward")), floor<seconds>(timed->lastClickedTime));
}

INSTANTIATE_TEST_SUITE_P(Cases, Allowance,
                         testing::Values(AllowanceCase{"NoneFreeLocksAtOnce", 0, 0},
                                         AllowanceCase{"OneFreeLocksAtOnceToo", 1, 0},
                                         AllowanceCase{"ThreeFreeLockOnTheThird", 3, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StoredTimeCase {
    const char* name;
    const char* stored;
    bool locked;  // the clock reads 2026-12-23 14:00:00
};

class StoredTime : public TimedButtonAlone, public testing::WithParamInterface<StoredTimeCase> {};

// A time written by another culture's format, or damaged, must not keep the button locked.
TEST_P(StoredTime, OnlyAReadableRecentTimeKeepsTheLock) {
    // Both values are written before Make, because the button takes them up when it starts.
    Preferences::SetString("Reward", GetParam().stored);
    Preferences::SetInt("RewardUsedCount", 3);
    Make(3, 1, TimeType::Hours);
    EXPECT_EQ(Locked(), GetParam().locked);
    EXPECT_EQ(Preferences::HasKey("Reward"), GetParam().locked);
    EXPECT_EQ(Preferences::HasKey("RewardUsedCount"), GetParam().locked);
    // A lock that holds brings the saved count of 3 back; otherwise the count restarts at 0 and
    // both keys are gone.
    EXPECT_EQ(timed->howManyUsed, GetParam().locked ? 3 : 0);
}

// The wait is one hour. 13:30 leaves half an hour at 14:00, while 13:00 has used up the hour
// exactly, which already counts as over. The thirtieth of February has the right format but is no
// calendar day, so it is treated as unreadable.
INSTANTIATE_TEST_SUITE_P(Cases, StoredTime,
                         testing::Values(StoredTimeCase{"HalfAnHourAgo", "2026-12-23 13:30:00", true},
                                         StoredTimeCase{"AnHourAgo", "2026-12-23 13:00:00", false},
                                         StoredTimeCase{"DayFirstCulture", "23.12.2026 13:30:00", false},
                                         StoredTimeCase{"MonthFirstCulture", "12/23/2026 1:30:00 PM", false},
                                         StoredTimeCase{"NoSuchDay", "2026-02-30 13:30:00", false},
                                         StoredTimeCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- On the game's interface ----

class TimedButtonInGame : public RewardsFixture {
protected:
    // Looked up by name at each call, so it finds the new object after a restart instead of
    // keeping a pointer to the old one.
    GameObject& FreeBills() { return *game.engine().scene().Find("FreeDollarButton"); }
    TimedButton& FreeBillsTimer() { return *FreeBills().GetComponent<TimedButton>(); }
    bool FreeBillsLocked() {
        return !FreeBills().GetComponent<Button>()->interactable && FreeBills().FindChild("Lock")->activeSelf();
    }
    void UseFreeBills(int times) {
        for (int use = 0; use < times; ++use) TapHudButton("FreeDollarButton");
    }
};

TEST_F(TimedButtonInGame, TheFreeBillsAdvertLocksForAnHourOnItsThirdUseAndTheLockOutlastsARestart) {
    UseFreeBills(2);
    EXPECT_FALSE(FreeBillsLocked());
    UseFreeBills(1);
    ASSERT_TRUE(FreeBillsLocked());
    Frame();
    EXPECT_EQ(FreeBillsTimer().timerText->text, "00:59:59");

    TapHudButton("FreeDollarButton");
    // Long enough for the shake to be under way, so the label's scale is caught away from 1.
    Run(0.1f);
    EXPECT_EQ(Preferences::GetInt("FreeDollarButtonUsedCount"), 3) << "the lock takes the tap";
    EXPECT_NE(FreeBillsTimer().timerText->transform().localScale().x, 1.0f) << "and shakes the countdown";

    // Forty of the sixty minutes remain, less the frames run so far, hence 39 and some seconds;
    // only hours and minutes are compared. The later jump of 40 minutes completes the hour.
    clock.Jump(20min);
    Restart();
    EXPECT_TRUE(FreeBillsLocked());
    Frame();
    EXPECT_EQ(FreeBillsTimer().timerText->text.substr(0, 5), "00:39");

    clock.Jump(40min);
    Restart();
    EXPECT_FALSE(FreeBillsLocked()) << "past the wait, a restart gives the full allowance back";
    EXPECT_FALSE(Preferences::HasKey("FreeDollarButton"));
    UseFreeBills(2);
    EXPECT_FALSE(FreeBillsLocked());
    UseFreeBills(1);
    EXPECT_TRUE(FreeBillsLocked());
}

TEST_F(TimedButtonInGame, ALockThatEndsDuringPlayFreesTheButtonUntilItsNextUseLocksItAgain) {
    UseFreeBills(3);
    ASSERT_TRUE(FreeBillsLocked());
    clock.Jump(1h);
    Frame();
    EXPECT_FALSE(FreeBillsLocked());
    EXPECT_FALSE(FreeBills().FindChild("Lock")->activeSelf()) << "the lock goes with the countdown";
    EXPECT_EQ(Preferences::GetInt("FreeDollarButtonUsedCount"), 3) << "the count still stands";

    UseFreeBills(1);
    EXPECT_TRUE(FreeBillsLocked()) << "so one use locks again at once";
    Frame();
    EXPECT_EQ(FreeBillsTimer().timerText->text, "00:59:59");
}

// The wheel's advert spin: five spins, then three hours; the free-bills button keeps its own count.
TEST_F(TimedButtonInGame, TwoTimedButtonsCountAndLockApart) {
    UseFreeBills(3);
    ASSERT_TRUE(FreeBillsLocked());
    FortuneWheelManager& wheel = OpenWheel();
    Button& spin = *wheel.PaidTurnButton.Get();
    const GameObject& lock = *spin.gameObject().FindChild("Lock");
    for (int use = 1; use <= 5; ++use) {
        ASSERT_FALSE(lock.activeSelf()) << "spin " << use;
        LoadAdvert();
        Tap(spin.gameObject());
        sdk->FireAdReceivedReward();
        sdk->FireAdHidden();
        // Covers the whole spin and the button's return, with a margin, since the next round taps
        // the same button again.
        Run(FortuneWheelManager::kSpinSeconds + FortuneWheelManager::kPaidButtonReturnSeconds + 0.8f);
        ASSERT_TRUE(spin.gameObject().activeSelf()) << "back after spin " << use;
    }
    EXPECT_EQ(analytics->events.size(), 5u);
    EXPECT_TRUE(lock.activeSelf());
    EXPECT_FALSE(spin.interactable) << "its return does not unlock it";
    EXPECT_EQ(spin.gameObject().GetComponent<TimedButton>()->timerText->text.substr(0, 2), "02");
    EXPECT_EQ(Preferences::GetInt("PaidTurnButtonUsedCount"), 5);
    EXPECT_EQ(Preferences::GetInt("FreeDollarButtonUsedCount"), 3);

    // This ends the one-hour wait but leaves nearly two of the spin button's three hours.
    clock.Jump(1h);
    Frame();
    EXPECT_FALSE(FreeBillsLocked()) << "the hour's wait is over";
    EXPECT_TRUE(lock.activeSelf()) << "the three hours' is not";
}

}  // namespace
