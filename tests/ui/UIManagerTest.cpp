/*
 * Exercises the HUD: its labels, the buttons that open panels, the buttons that offer a reward for
 * an advert, and the pulse that draws the eye to listed elements. Label tests set the values in
 * their owners and then call the update, or let the game's clock do it. Advert tests click first
 * and then play the network's part by firing its events in order, since the reward is given only
 * when the reward event comes. The pulse test steps about a minute of frames and counts the swings
 * from the scales alone.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "UiFixture.h"
#include "ads/AdManager.h"
#include "machine/CoinParent.h"
#include "platform/adsdk/ScriptedAdSdk.h"
#include "platform/core/Random.h"

namespace {

class UIManagerTest : public UiFixture {
protected:
    UIManager& ui() { return *game->ui; }
};

// seconds is the whole number of seconds left, and label is the exact text expected for it. Two
// digits are a minimum and not a limit: 7 becomes 07, while 120 keeps its three digits.
struct CountdownCase {
    const char* name;
    std::int32_t seconds;
    const char* label;
};

class Countdown : public UIManagerTest, public testing::WithParamInterface<CountdownCase> {};

TEST_P(Countdown, WritesAtLeastTwoDigits) {
    ui().UpdateNextCoinTimer(GetParam().seconds);
    EXPECT_EQ(ui().txt_TimeForNextCoin->text, GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Labels, Countdown,
                         testing::Values(CountdownCase{"LastSecond", 0, "Regen in : 00"},
                                         CountdownCase{"SevenIsPadded", 7, "Regen in : 07"},
                                         CountdownCase{"NewPeriod", 30, "Regen in : 30"},
                                         CountdownCase{"ThreeDigits", 120, "Regen in : 120"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The game's own clock: the last second of a period shows 00, the frame that starts a new one 30.
TEST_F(UIManagerTest, TheWalletsClockDrivesTheCountdown) {
    // Starts the period from zero so that the frame lengths below land where they should. After
    // 29.5 s half a second is left, which shows as 00. Another 0.5 s completes the 30 s and starts
    // a new period. Both steps are exact in binary, so their sum meets the limit without rounding.
    game->game->currentCoinRegenerationTime = 0.0f;
    game->engine.Frame(29.5f);
    EXPECT_EQ(ui().txt_TimeForNextCoin->text, "Regen in : 00");
    game->engine.Frame(0.5f);
    EXPECT_EQ(ui().txt_TimeForNextCoin->text, "Regen in : 30");
}

TEST_F(UIManagerTest, BalancesAndLevelAreWrittenInPlainDecimal) {
    game->game->coins = 1234567;
    game->data->gems = 1234567;
    game->levels->currentLevel = 1000000;
    game->levels->currentPoints = 250;
    game->levels->pointsToRequireNextLevel = 400;
    ui().UpdateCoinAmount();
    ui().UpdateDiamondAmount();
    ui().UpdateSliderValue();
    EXPECT_EQ(ui().txt_Coins->text, "1234567") << "no grouping separators";
    EXPECT_EQ(ui().txt_Gems->text, "1234567");
    EXPECT_EQ(ui().txt_Level->text, "1000000");
    EXPECT_FLOAT_EQ(ui().slider_Level->maxValue, 400.0f);
    EXPECT_FLOAT_EQ(ui().slider_Level->value(), 250.0f);
    // A negative balance is written with its sign and is not raised to zero for display.
    game->game->coins = -10;
    ui().UpdateCoinAmount();
    EXPECT_EQ(ui().txt_Coins->text, "-10");
}

TEST_F(UIManagerTest, AtStartTheLabelsShowTheOwnersValues) {
    // The first frame has run: the HUD's start read the wallet and the data store's first-run gems.
    EXPECT_EQ(ui().txt_Coins->text, std::to_string(game->game->coins));
    EXPECT_EQ(ui().txt_Gems->text, "5");
    EXPECT_EQ(ui().txt_Level->text, "1");
}

// Pairs the handle of a panel with the button that opens it, both as member pointers, so one body
// covers all the panel buttons.
struct PanelCase {
    const char* name;
    Handle<GameObject> UIManager::*panel;
    void (UIManager::*click)();
};

class PanelButtons : public UIManagerTest, public testing::WithParamInterface<PanelCase> {};

TEST_P(PanelButtons, ClickThenOpenAndOpeningAnOpenPanelOnlyClicks) {
    // Puts a bare object in place of the real panel, so the case tests the button alone and not
    // what the panel does when it is shown.
    GameObject* panel = game->scene.CreateObject(GetParam().name);
    panel->SetActive(false);
    ui().*GetParam().panel = panel;
    audio.started.clear();
    (ui().*GetParam().click)();
    EXPECT_TRUE(panel->activeSelf());
    (ui().*GetParam().click)();
    // The second click must leave the panel open: the button opens and does not toggle. The click
    // sound is still played for it.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(audio.started, (std::vector<std::string>{"button", "button"}));
}

TEST_P(PanelButtons, AMissingPanelOnlyClicks) {
    (ui().*GetParam().panel).Reset();
    audio.started.clear();
    (ui().*GetParam().click)();
    EXPECT_EQ(audio.started, std::vector<std::string>{"button"});
}

INSTANTIATE_TEST_SUITE_P(
    Hud, PanelButtons,
    testing::Values(PanelCase{"Cabinet", &UIManager::panel_Cabinet, &UIManager::OnClick_Cabinet},
                    PanelCase{"Boosts", &UIManager::panel_Boosts, &UIManager::OnClick_Boosts},
                    PanelCase{"CoinShop", &UIManager::panel_Coins, &UIManager::OnClick_CoinShop},
                    PanelCase{"GemShop", &UIManager::panel_Shop, &UIManager::OnClick_Shop},
                    PanelCase{"Settings", &UIManager::panel_Settings, &UIManager::OnClick_Settings},
                    PanelCase{"FortuneWheel", &UIManager::panel_fortuneWheel, &UIManager::OnClick_FortuneWheel},
                    PanelCase{"Achievements", &UIManager::panel_Achievements, &UIManager::OnClick_Achievements},
                    PanelCase{"CoinRules", &UIManager::panel_coinRules, &UIManager::OnClick_CoinRules}),
    [](const auto& info) { return std::string(info.param.name); });

// The advert buttons against the real advert facade on a scripted network with an advert loaded.
class AdvertButtons : public UIManagerTest {
protected:
    AdvertButtons() {
        // The engine takes ownership through the unique_ptr. The pointer kept here only borrows
        // the object, so that the tests can fire its events.
        sdk = &game->engine.AddSystem(std::make_unique<ScriptedAdSdk>());
        AdManager* ads = game->scene.CreateObject("Ads")->AddComponent<AdManager>();
        ads->rewardedAdUnitId = sdk->adUnitId;
        coinsObject = game->scene.CreateObject("Coins");
        CoinParent* coins = coinsObject->AddComponent<CoinParent>();
        // The two templates carry different tags, which is how the tests tell what was dropped.
        coins->bigCoin = Template("BigCoin");
        coins->XPCoin = Template("XPCoin");
        game->game->coinHandler = coins;
        boosts = game->scene.CreateObject("Boosts");
        // Replaces the real boosts panel with an empty object that is active from the start, so a
        // test can see the reward close it.
        ui().panel_Boosts = boosts;
        // Lets a frame pass with the new components in the scene before the network reports
        // anything. The SDK then reports that it is ready and after that that an advert has
        // loaded, so each test starts with an advert to show.
        Frame();
        sdk->FireSdkInitialized();
        sdk->FireAdLoaded();
        audio.started.clear();
    }

    GameObject* Template(const char* tag) {
        GameObject* coin = game->scene.CreateTemplate(tag);
        coin->tag = tag;
        return coin;
    }
    // Lists the tags of the objects under the coin container in child order. It starts out empty,
    // so after a reward the list holds exactly what was dropped.
    std::vector<std::string> Dropped() const {
        std::vector<std::string> tags;
        for (const GameObject* child : coinsObject->transform().children()) tags.push_back(child->tag);
        return tags;
    }
    /// The player watches the advert to its end.
    void Watch() {
        // The reward comes between showing and hiding. A skipped advert is the same sequence
        // without the middle event.
        sdk->FireAdDisplayed();
        sdk->FireAdReceivedReward();
        sdk->FireAdHidden();
    }

    ScriptedAdSdk* sdk = nullptr;
    GameObject* coinsObject = nullptr;
    GameObject* boosts = nullptr;
};

// dropped is the tag of the template that the reward should produce, not the text of a label.
struct DropCase {
    const char* name;
    void (UIManager::*click)();
    const char* dropped;
};

class AdvertDrops : public AdvertButtons, public testing::WithParamInterface<DropCase> {};

TEST_P(AdvertDrops, TheRewardClosesTheBoostsAndDrops) {
    (ui().*GetParam().click)();
    EXPECT_EQ(audio.started, std::vector<std::string>{"button"});
    // The click alone must change nothing on the panel, since the player may still skip the
    // advert.
    EXPECT_TRUE(boosts->activeSelf()) << "nothing before the reward";
    Watch();
    EXPECT_FALSE(boosts->activeSelf());
    EXPECT_EQ(Dropped(), std::vector<std::string>{GetParam().dropped});
}

TEST_P(AdvertDrops, ASkippedAdvertLeavesTheBoostsOpenAndDropsNothing) {
    (ui().*GetParam().click)();
    sdk->FireAdDisplayed();
    sdk->FireAdHidden();
    // A second of frames gives a reward that came late the chance to show itself.
    Run(1.0f);
    EXPECT_TRUE(boosts->activeSelf());
    EXPECT_TRUE(Dropped().empty());
}

INSTANTIATE_TEST_SUITE_P(Hud, AdvertDrops,
                         testing::Values(DropCase{"GiantCoin", &UIManager::OnClick_GiantCoin, "BigCoin"},
                                         DropCase{"XPCoin", &UIManager::OnClick_XPCoin, "XPCoin"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvertButtons, FreeGemsAddOneOrTwoAndTheToastNamesTheSameNumber) {
    std::set<int> seen;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        // Seeded before the click, so the amount drawn in this round depends on the seed and the
        // test repeats exactly. Twenty-four seeds are enough for both amounts to turn up, which
        // the set checks at the end.
        Random::InitState(seed);
        const int before = game->data->gems;
        ui().OnClick_FreeDollar();
        Watch();
        // The advert just watched is used up. Loading another one here lets the next round's click
        // show an advert.
        sdk->FireAdLoaded();
        const int added = game->data->gems - before;
        ASSERT_TRUE(added == 1 || added == 2) << added;
        seen.insert(added);
        EXPECT_EQ(ui().txt_Gems->text, std::to_string(game->data->gems));
        // The wording stays plural for one gem too, so the expected text is built the same way for
        // both amounts.
        EXPECT_EQ(game->toast->toastMessage->text, "Earned +" + std::to_string(added) + " Dollars!");
        EXPECT_EQ(Preferences::GetInt("Gems"), game->data->gems);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST_F(AdvertButtons, WithNoAdvertReadyNothingHappensButTheClick) {
    sdk->FireAdDisplayed();
    sdk->FireAdHidden();  // the loaded advert is used up; the next load has not come
    // Makes the network report that it has no advert, so both clicks below find nothing to show.
    // They are still heard, and the gems stay at the 5 of a first run.
    sdk->ready = false;
    ui().OnClick_GiantCoin();
    ui().OnClick_FreeDollar();
    Run(1.0f);
    EXPECT_TRUE(boosts->activeSelf());
    EXPECT_TRUE(Dropped().empty());
    EXPECT_EQ(game->data->gems, 5);
    EXPECT_EQ(audio.started, (std::vector<std::string>{"button", "button"}));
}

struct PulseCase {
    const char* name;
    int elements;
};

class Pulse : public UIManagerTest, public testing::WithParamInterface<PulseCase> {};

// The pulse routine started with the HUD and reads the list at each pulse, so elements listed now take part
// from the next one on.
TEST_P(Pulse, OneElementEveryThreeSecondsEachBackToItsScale) {
    const int count = GetParam().elements;
    std::vector<GameObject*> elements;
    for (int i = 0; i < count; ++i) {
        GameObject* element = game->scene.CreateObject("Element");
        // A scale other than 1 shows whether a pulse swings around the element's own scale and
        // returns to it, and not to 1.
        element->transform().SetLocalScale(glm::vec3(2.0f));
        ui().animationObjects.emplace_back(element);
        elements.push_back(element);
    }
    // Both vectors run parallel to elements: the pulses counted so far, and whether the element
    // was away from its scale in the last frame.
    std::vector<int> pulses(static_cast<std::size_t>(count), 0);
    std::vector<bool> swinging(static_cast<std::size_t>(count), false);
    // 3660 frames of 1/60 s make 61 s. At one pulse every three seconds that is about 20, so the
    // total is allowed to lie between 19 and 21.
    for (int frame = 0; frame < 60 * 61; ++frame) {
        Frame();
        int swingingNow = 0;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const glm::vec3 scale = elements[i]->transform().localScale();
            const bool away = scale != glm::vec3(2.0f);
            // Counts a pulse in the frame where the element leaves its scale. The frames that
            // follow while it is still away belong to the same pulse.
            if (away && !swinging[i]) ++pulses[i];
            swinging[i] = away;
            swingingNow += away ? 1 : 0;
            // The swing may reach 0.1 to either side, so from 1.9 to 2.1. The small extra term
            // allows for float rounding.
            ASSERT_LE(std::abs(scale.x - 2.0f), 0.1f + 1e-4f);
            ASSERT_EQ(scale.x, scale.y) << "the same swing on each axis";
        }
        ASSERT_LE(swingingNow, 1) << "pulses never overlap";
    }
    int total = 0;
    for (const int n : pulses) {
        EXPECT_GT(n, 0) << "every element takes part";
        total += n;
    }
    EXPECT_GE(total, 19);
    EXPECT_LE(total, 21);
    // Compared exactly, because an element that came back slightly off would drift further with
    // each pulse.
    for (const GameObject* element : elements) EXPECT_EQ(element->transform().localScale(), glm::vec3(2.0f));
}

INSTANTIATE_TEST_SUITE_P(Hud, Pulse, testing::Values(PulseCase{"One", 1}, PulseCase{"Three", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
