/*
 * Buys boosts by tapping their price buttons in the real scene and checks the gems spent, the
 * toast, the panels left open and the effect on the machine. Each row of the case table carries
 * its own effect check, which reads the machine, runs the press it is handed and reads the machine
 * again. The same table serves a balance that is just enough and one that is a gem short. Further
 * tests cover a second tap after a buy, the row that goes away at thirty vehicles, and two coin
 * showers that overlap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "EconomyFixture.h"
#include "machine/CoinLedger.h"
#include "machine/CoinTags.h"
#include "rewards/Boosts.h"

namespace {

// The boosts panel on the real scene, opened from the HUD and pressed through its buttons.
class BoostsTest : public EconomyFixture {
protected:
    GameObject& Panel() { return *ui().panel_Boosts.Get(); }
    // Children already marked destroyed but still listed under the container are left out, so the
    // count covers live objects only.
    int Count(const Handle<GameObject>& container, const std::function<bool(const GameObject&)>& kind) {
        const auto& children = container->transform().children();
        return static_cast<int>(std::count_if(children.begin(), children.end(), [&kind](const GameObject* child) {
            return !child->isDestroyed() && kind(*child);
        }));
    }
    // The boost may drop a coin of any of these five tags, so a coin with one of them counts,
    // whichever it is.
    int PowerCoins() {
        return Count(game.objects().coinContainer, [](const GameObject& coin) {
            for (const char* tag : {CoinTags::kBlueCoin, CoinTags::kGreenCoin, CoinTags::kRedCoin, CoinTags::kPinkCoin,
                                    CoinTags::kPurpleCoin}) {
                if (coin.CompareTag(tag)) return true;
            }
            return false;
        });
    }
    int BigCoins() {
        return Count(game.objects().coinContainer, [](const GameObject& coin) { return coin.CompareTag("BigCoin"); });
    }
    int Vehicles() {
        return Count(game.objects().vehicleContainer, [](const GameObject&) { return true; });
    }
    // A wall that is not found reads as not raised, so a buy that should raise it fails the check
    // instead of dereferencing null.
    bool WallsRaised() {
        GameObject* wall = Find(*scene().Find("Cabinet"), "LeftCoinWall");
        return wall && wall->activeSelf();
    }
    std::int64_t CoinsMade() { return CoinLedger::Instance()->coinsCreated; }
    int Clicks() { return static_cast<int>(std::count(audio.started.begin(), audio.started.end(), "button click")); }
    void Press(const char* row) { TapPath(Panel(), {row, "PriceButton"}); }
};

/// A boost's row, what it costs and announces, and how the test sees that its effect ran.
struct BoostCase {
    const char* name;
    const char* row;
    std::int32_t price;
    const char* toast;
    /// Reads a count that the effect raises; `ran` says whether it must have.
    std::function<void(BoostsTest&, const std::function<void()>& press, bool ran)> effect;
};

// The using declarations make the protected helpers public, so that the case table and Raises,
// which stand outside the class, can name and call them.
class EachBoost : public BoostsTest, public testing::WithParamInterface<BoostCase> {
public:
    using BoostsTest::BigCoins;
    using BoostsTest::CoinsMade;
    using BoostsTest::PowerCoins;
    using BoostsTest::Run;
    using BoostsTest::Vehicles;
    using BoostsTest::WallsRaised;
};

TEST_P(EachBoost, AnExactBalanceBuysItAndLeavesNoGems) {
    const BoostCase& c = GetParam();
    SetGems(c.price);
    Open(&UIManager::OnClick_Boosts);
    // Sounds from opening the panel are dropped here, so Clicks counts just those that the press
    // starts.
    audio.started.clear();
    c.effect(
        *this, [this, &c] { Press(c.row); }, true);
    EXPECT_EQ(Gems(), 0);
    EXPECT_EQ(UIManager::Instance()->txt_Gems->text, "0");
    EXPECT_EQ(Toast(), c.toast);
    EXPECT_FALSE(IsOpen(ui().panel_Boosts)) << "one opening buys one boost";
    EXPECT_FALSE(IsOpen(ui().panel_Shop));
    EXPECT_EQ(Clicks(), 1);
}

TEST_P(EachBoost, OneGemShortOpensTheGemShopInsteadAndSpendsNothing) {
    const BoostCase& c = GetParam();
    // One below the price is the nearest balance that must be refused: for a price of 2 the test
    // holds 1 gem and must still hold 1 afterwards.
    SetGems(c.price - 1);
    Open(&UIManager::OnClick_Boosts);
    audio.started.clear();
    c.effect(
        *this, [this, &c] { Press(c.row); }, false);
    EXPECT_EQ(Gems(), c.price - 1);
    EXPECT_NE(Toast(), c.toast);
    EXPECT_FALSE(IsOpen(ui().panel_Boosts));
    EXPECT_TRUE(IsOpen(ui().panel_Shop));
    EXPECT_EQ(Clicks(), 2) << "the boost's click and the gem shop's";
}

// Checks that `count` rose by `step` across the press (and `settle` seconds after it) exactly when the boost ran.
template <typename Count>
auto Raises(Count count, int step, float settle = 0.0f) {
    // The returned check outlives this call inside the case table, so it captures its three values
    // by copy.
    return [count, step, settle](BoostsTest& test, const std::function<void()>& press, bool ran) {
        // The cast holds because both callers pass an EachBoost as `*this`; a call from another
        // fixture would make it undefined behaviour.
        auto& each = static_cast<EachBoost&>(test);
        const auto before = (each.*count)();
        press();
        // Fifteen coins a tenth of a second apart need about 1.5 seconds, so the shower's case
        // waits 2. The other cases wait 0, as the tap itself already runs three frames.
        each.Run(settle);
        EXPECT_EQ((each.*count)() - before, ran ? step : 0);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Boosts, EachBoost,
    testing::Values(BoostCase{"RandomCoin", "RandomCoin", 2, "Random Coin!", Raises(&EachBoost::PowerCoins, 1)},
                    BoostCase{"RandomVehicle", "RandomVehicle", 10, "Random Vehicle!", Raises(&EachBoost::Vehicles, 1)},
                    BoostCase{"GiantCoin", "GiantCoin", 2, "Giant Coin!", Raises(&EachBoost::BigCoins, 1)},
                    // The shower drops its 15 coins a tenth of a second apart.
                    BoostCase{"CoinShower", "CoinShower", 8, "Coin Shower!", Raises(&EachBoost::CoinsMade, 15, 2.0f)},
                    BoostCase{"CoinWall", "CoinWall", 14, "Coin Wall!",
                              [](BoostsTest& test, const std::function<void()>& press, bool ran) {
                                  // The wall is a state and not a count, so it is read once after
                                  // the press instead of as a difference.
                                  press();
                                  EXPECT_EQ(static_cast<EachBoost&>(test).WallsRaised(), ran);
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoostsTest, APressAfterABuyFallsThroughToTheMachineSoOneOpeningBuysOneBoost) {
    SetGems(100);
    Open(&UIManager::OnClick_Boosts);
    // The button is looked up once, while the panel is open; both taps then aim at the middle of
    // the same rectangle, even after the panel has closed.
    GameObject* button = Find(*Find(Panel(), "RandomCoin"), "PriceButton");
    ASSERT_NE(button, nullptr);
    Tap(*button);
    // Read after the first tap, so the difference below belongs to the second tap alone.
    const std::int32_t coins = wallet().coins;
    Tap(*button);  // the panel is gone: the same spot is the playfield now
    EXPECT_EQ(Gems(), 100 - Boosts::randomCoinPrice);
    EXPECT_EQ(wallet().coins, coins - 1) << "the second press dropped a coin";
}

struct CollectionCase {
    const char* name;
    int collected;
    bool offered;
};

class RandomVehicleRow : public BoostsTest, public testing::WithParamInterface<CollectionCase> {};

TEST_P(RandomVehicleRow, IsOfferedUntilThirtyVehiclesAreCollected) {
    // Fills the list with distinct indexes from 0 up, so its length equals the number of vehicles;
    // 41 entries end at index 40.
    for (int i = 0; i < GetParam().collected; ++i) data().data.list_CollectedVehicleIndexes.push_back(i);
    Open(&UIManager::OnClick_Boosts);
    EXPECT_EQ(Find(Panel(), "RandomVehicle")->activeSelf(), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(Boosts, RandomVehicleRow,
                         testing::Values(CollectionCase{"None", 0, true}, CollectionCase{"TwentyNine", 29, true},
                                         CollectionCase{"Thirty", 30, false}, CollectionCase{"All", 41, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoostsTest, TheRandomVehicleRowIsCheckedOnOpeningNotWhileOpen) {
    auto& collected = data().data.list_CollectedVehicleIndexes;
    for (int i = 0; i < 29; ++i) collected.push_back(i);
    Open(&UIManager::OnClick_Boosts);
    // This is the thirtieth vehicle, the one that takes the row away, added while the panel is
    // already showing it.
    collected.push_back(29);
    Run(1.0f);
    EXPECT_TRUE(Find(Panel(), "RandomVehicle")->activeSelf()) << "still open: not checked again";
    TapPath(Panel(), {"CloseButton"});
    Open(&UIManager::OnClick_Boosts);
    EXPECT_FALSE(Find(Panel(), "RandomVehicle")->activeSelf());
}

TEST_F(BoostsTest, TwoShowersRunAtOnceWhenBoughtWhileOneIsFalling) {
    SetGems(2 * Boosts::coinShowerPrice);
    const std::int64_t made = CoinsMade();
    Open(&UIManager::OnClick_Boosts);
    Press("CoinShower");
    // The second press must come while the first shower still falls. These 0.3 seconds and the 0.5
    // that Open runs make about 0.8, short of the 1.5 or so that fifteen coins take.
    Run(0.3f);
    Open(&UIManager::OnClick_Boosts);
    Press("CoinShower");
    Run(2.0f);
    // Two full showers of 15: the second neither replaces the first nor cuts it short.
    EXPECT_EQ(CoinsMade() - made, 30);
    EXPECT_EQ(Gems(), 0);
}

}  // namespace
