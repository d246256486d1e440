/*
 * Checks what happens to coins and vehicles that reach the win trough or a side gutter: the
 * wallet, the points, the machine counts, their saved copies and the visible effects. Tests copy a
 * template onto the playfield with Drop and hand the contact over directly with Touch, so no
 * physics step has to bring the two together. Two tables cover the object kinds, one for each
 * receiver. The order of steps inside a single payout is observed by probes attached to templates,
 * which take a snapshot when the payout creates a copy.
 */
#include <gtest/gtest.h>

#include <string>

#include "MachineFixture.h"
#include "machine/CoinLostCollector.h"
#include "machine/CoinWinCollector.h"

namespace {

// What a bonus action leaves behind, checked after the payout.
enum class Bonus { None, Shower, Vehicle, BigCoin, Shake, Walls };

// The coins and points are amounts added by one payout. The tag also becomes the test's name, so
// it has to consist of characters that are valid there.
struct PayoutCase {
    const char* tag;
    int coins;
    int points;
    int powerCount;  // change of the power-coin count
    Bonus bonus;
};

class CollectorTest : public MachineFixture {
protected:
    CollectorTest() {
        trough = scene.CreateObject("WinTrough");
        win = trough->AddComponent<CoinWinCollector>();
        win->coinCollectEffect = effect;
        win->itemCollectEffect = itemEffect;
        gutter = scene.CreateObject("Gutter");
        gutter->AddComponent<CoinLostCollector>();
        // The frame runs the start-up step first, then the difference is added, so the wallet
        // stands at exactly 100 whatever start-up put there.
        Frame();
        game->AddCoins(100 - game->coins, false);
    }

    // Yields null for a tag with no template, and Drop dereferences the result, so Drop may only
    // be given tags listed here. "Car" stands for the vehicle at index 3, which the collection
    // checks depend on.
    GameObject* TemplateFor(const std::string& tag) const {
        if (tag == "Coin") return dozer->coin.Get();
        if (tag == "BigCoin") return coinHandler->bigCoin.Get();
        if (tag == "XPCoin") return coinHandler->XPCoin.Get();
        if (tag == "Car") return vehicles->all_Vehicles[3].Get();
        for (const Handle<GameObject>& power : coinHandler->all_Coins) {
            if (power->CompareTag(tag)) return power.Get();
        }
        return nullptr;
    }

    GameObject* Drop(const std::string& tag, glm::vec3 at = {0.5f, 0.2f, 6.9f}) { return Place(*TemplateFor(tag), at); }

    // The effect templates carry the same component, so the expected counts of 0 and 1 rely on
    // templates not being among the scene's root objects. An object marked as destroyed is not
    // counted even if it is still listed.
    int EffectsAlive() const {
        int count = 0;
        for (const GameObject* root : scene.rootObjects()) {
            if (!root->isDestroyed() && root->GetComponent<CoinCollectEffect>()) ++count;
        }
        return count;
    }

    GameObject* trough = nullptr;
    CoinWinCollector* win = nullptr;
    GameObject* gutter = nullptr;
};

class Payout : public CollectorTest, public testing::WithParamInterface<PayoutCase> {};

TEST_P(Payout, PaysItsRowAndRunsItsBonus) {
    const PayoutCase& row = GetParam();
    // Starting at 2 makes a drop to 1 visible both in memory and in the saved value. The target of
    // 10 keeps a single coin from completing a streak, which would set coinsCollected back to 0.
    coinHandler->currentOnMachine = 2;
    win->targetCoinCount = 10;
    GameObject* object = Drop(row.tag);
    // The position is copied now because the object no longer exists when the effect's place is
    // compared with it.
    const glm::vec3 spot = object->transform().position();
    // The dropped object is already a child of its container here. For a plain coin the difference
    // taken below is 0, so the count relies on a destroyed child staying in the container until a
    // frame has run.
    const int coinsBefore = CoinsOnPlayfield();
    Touch(*trough, *object);
    EXPECT_TRUE(object->isDestroyed());
    EXPECT_EQ(game->coins, 100 + row.coins);
    EXPECT_EQ(levels->currentPoints, row.points);
    EXPECT_EQ(Preferences::GetInt("LevelProgression"), row.points);
    EXPECT_EQ(coinHandler->currentOnMachine, 2 + row.powerCount);
    if (row.powerCount != 0) {
        EXPECT_EQ(Preferences::GetInt("PowerCoinsOnMachine"), 1) << "the new count is saved";
    }
    EXPECT_EQ(EffectsAlive(), 1);
    EXPECT_EQ(win->coinsCollected, std::string(row.tag) == "Coin" ? 1 : 0) << "only normal coins make a streak";

    // Has to be taken before the next frame, which would take away the paid object and could add
    // more coins from a shower.
    const int newCoins = CoinsOnPlayfield() - coinsBefore;
    switch (row.bonus) {
        case Bonus::None: EXPECT_EQ(newCoins, 0); break;
        case Bonus::Shower: EXPECT_EQ(newCoins, 1) << "the shower's first coin"; break;
        case Bonus::BigCoin:
            ASSERT_EQ(newCoins, 1);
            // The newest child comes last, so this is the coin that the bonus added.
            EXPECT_TRUE(coinContainer->transform().GetChild(CoinsOnPlayfield() - 1)->CompareTag("BigCoin"));
            break;
        // Vehicles have a container of their own, so the coin count says nothing about this bonus.
        case Bonus::Vehicle: EXPECT_EQ(vehicleContainer->transform().childCount(), 1); break;
        case Bonus::Shake: EXPECT_FLOAT_EQ(shake->shakeDuration, 0.3f); break;
        case Bonus::Walls: EXPECT_TRUE(wallObject->activeSelf()); break;
    }
    Frame();
    for (const GameObject* root : scene.rootObjects()) {
        if (root->GetComponent<CoinCollectEffect>()) {
            EXPECT_TRUE(NearlyEqual(root->transform().position(), spot));
        }
    }
    // This is 126 frames, slightly more than the effect's two seconds.
    Run(2.1f);
    EXPECT_EQ(EffectsAlive(), 0) << "the effect removes itself after 2 seconds";
}

// The five coloured coins are the power coins: each pays one coin, lowers the count by one and
// runs a bonus. BigCoin and XPCoin differ only in what they pay and leave the count at 2.
INSTANTIATE_TEST_SUITE_P(
    WinTrough, Payout,
    testing::Values(PayoutCase{"Coin", 1, 1, 0, Bonus::None}, PayoutCase{"BigCoin", 5, 8, 0, Bonus::None},
                    PayoutCase{"BlueCoin", 1, 2, -1, Bonus::Shower}, PayoutCase{"GreenCoin", 1, 3, -1, Bonus::Vehicle},
                    PayoutCase{"RedCoin", 1, 4, -1, Bonus::BigCoin}, PayoutCase{"PinkCoin", 1, 5, -1, Bonus::Shake},
                    PayoutCase{"PurpleCoin", 1, 6, -1, Bonus::Walls}, PayoutCase{"XPCoin", 1, 10, 0, Bonus::None}),
    [](const auto& info) { return std::string(info.param.tag); });

// Records, when its object is created, how far the payout had got: it sits on the templates the trough copies.
class PayoutProbe final : public ComponentT<PayoutProbe> {
public:
    // The snapshot is owned by the test, not by the probe. A copied probe keeps the pointer and
    // writes through it, so the test can read the result without finding the copy.
    struct Seen {
        int coins = 0;
        int points = 0;
        int powerCount = 0;
        int vehicleCount = 0;
        int savedPowerCount = 0;
        int savedVehicleCount = 0;
        bool collectedGone = false;
        bool carInCollection = false;
        bool seen = false;
    };
    Seen* seen = nullptr;
    Handle<GameObject> collected;

    void Awake() override {
        // A probe that has no target yet records nothing. The flag keeps later copies of the same
        // template from overwriting the first snapshot.
        if (!seen || seen->seen) return;  // the first copy only
        const GameManager* game = GameManager::Instance();
        seen->coins = game->coins;
        seen->points = LevelManager::Instance()->currentPoints;
        seen->powerCount = game->coinHandler->currentOnMachine;
        seen->vehicleCount = game->vehicle->currentOnMachine;
        seen->savedPowerCount = Preferences::GetInt("PowerCoinsOnMachine");
        seen->savedVehicleCount = Preferences::GetInt("VehiclesOnMachine");
        seen->collectedGone = collected->isDestroyed();
        const auto& list = DataManager::Instance()->data.list_CollectedVehicleIndexes;
        // Looks for index 3, the vehicle that Drop places for the tag "Car".
        seen->carInCollection = std::find(list.begin(), list.end(), 3) != list.end();
        seen->seen = true;
    }
};

TEST_F(CollectorTest, PowerCoinStepsRunInOrderCountPointsCoinsBonusEffectRemovalSave) {
    PayoutProbe::Seen atBonus;
    PayoutProbe::Seen atEffect;
    GameObject* red = Drop("RedCoin");
    coinHandler->currentOnMachine = 2;
    // The saved value is set to the same 2 as the live count. A probe that reads 2 from storage
    // but 1 from memory therefore ran after the count changed and before it was saved.
    Preferences::SetInt("PowerCoinsOnMachine", 2);
    // The red coin's bonus copies the big coin template, so a probe there fires in the bonus step.
    // The one on the effect template fires when the effect is created.
    PayoutProbe* bonusProbe = coinHandler->bigCoin->AddComponent<PayoutProbe>();
    bonusProbe->seen = &atBonus;
    bonusProbe->collected = red;
    PayoutProbe* effectProbe = effect->AddComponent<PayoutProbe>();
    effectProbe->seen = &atEffect;
    effectProbe->collected = red;
    Touch(*trough, *red);
    ASSERT_TRUE(atBonus.seen && atEffect.seen);
    EXPECT_EQ(atBonus.powerCount, 1);
    EXPECT_EQ(atBonus.points, 4);
    EXPECT_EQ(atBonus.coins, 101) << "coins are paid before the bonus";
    EXPECT_EQ(atBonus.savedPowerCount, 2) << "the count is saved last";
    EXPECT_FALSE(atBonus.collectedGone);
    EXPECT_FALSE(atEffect.collectedGone) << "the effect comes before the removal";
    EXPECT_EQ(atEffect.savedPowerCount, 2);
    EXPECT_EQ(Preferences::GetInt("PowerCoinsOnMachine"), 1);
}

TEST_F(CollectorTest, VehiclePaysItsValuesEntersTheCollectionAndShowsTheItemEffectAtItsSpot) {
    // The values are changed on the template before Drop, so that the copy carries them. The
    // fixture gives this vehicle 40 coins, and 50 shows that the payout reads the component.
    CarValue* value = vehicles->all_Vehicles[3]->GetComponent<CarValue>();
    value->coinValue = 50;
    value->xpAmount = 20;
    value->carIndex = 3;
    vehicles->currentOnMachine = 2;
    Preferences::SetInt("VehiclesOnMachine", 2);
    PayoutProbe::Seen atEffect;
    // Placed away from the default drop point and from kItemEffectSpot, so the position check
    // further down can tell the two places apart.
    GameObject* car = Drop("Car", {1.5f, 0.2f, 6.9f});
    PayoutProbe* probe = itemEffect->AddComponent<PayoutProbe>();
    probe->seen = &atEffect;
    probe->collected = car;
    Touch(*trough, *car);
    EXPECT_EQ(game->coins, 150);
    EXPECT_EQ(levels->currentPoints, 20);
    EXPECT_EQ(data->data.list_CollectedVehicleIndexes, std::vector<std::int32_t>{3});
    EXPECT_EQ(vehicles->currentOnMachine, 1);
    EXPECT_EQ(Preferences::GetInt("VehiclesOnMachine"), 1);
    ASSERT_TRUE(atEffect.seen);
    // The live count is already down to 1 while the saved one is still 2, so saving comes after
    // the effect here as well.
    EXPECT_EQ(atEffect.vehicleCount, 1);
    EXPECT_EQ(atEffect.coins, 150);
    EXPECT_FALSE(atEffect.carInCollection) << "the effect comes before the collection";
    EXPECT_FALSE(atEffect.collectedGone);
    EXPECT_EQ(atEffect.savedVehicleCount, 2);
    Frame();
    bool effectAtSpot = false;
    for (const GameObject* root : scene.rootObjects()) {
        if (root->name == "ItemCollectEffect") effectAtSpot = NearlyEqual(root->transform().position(), kItemEffectSpot);
    }
    EXPECT_TRUE(effectAtSpot) << "at the template's spot, not the vehicle's";

    // A second vehicle with the same index pays its 50 coins again, from 150 to 200, but adds no
    // second entry to the list.
    Touch(*trough, *Drop("Car"));
    EXPECT_EQ(data->data.list_CollectedVehicleIndexes, std::vector<std::int32_t>{3}) << "collected once";
    EXPECT_EQ(game->coins, 200);
}

TEST_F(CollectorTest, TenCoinsWithATargetOfTenShowOneStreakToastAfterTheTenth) {
    win->targetCoinCount = 10;
    // Nine contacts leave the streak one short of its target, so a toast here would mean it was
    // counted wrongly.
    for (int i = 0; i < 9; ++i) Touch(*trough, *Drop("Coin"));
    EXPECT_FALSE(toast->isPlaying);
    Touch(*trough, *Drop("Coin"));
    EXPECT_TRUE(toast->isPlaying);
    EXPECT_EQ(toast->coinToastMessage->text, "+10 Coins!");
    EXPECT_EQ(game->coins, 110);
    EXPECT_EQ(levels->currentPoints, 10);
    EXPECT_EQ(win->coinsCollected, 0);
    // Completing a streak draws a new target, so only its range can be checked.
    EXPECT_GE(win->targetCoinCount, 5);
    EXPECT_LE(win->targetCoinCount, 10);
}

TEST_F(CollectorTest, StreakResetsEvenWhenTheToastIsStillShowing) {
    win->targetCoinCount = 5;
    for (int i = 0; i < 5; ++i) Touch(*trough, *Drop("Coin"));
    ASSERT_EQ(toast->coinToastMessage->text, "+5 Coins!");
    // The finished streak has just drawn a random target. It is overwritten so that exactly five
    // more coins complete the next one.
    win->targetCoinCount = 5;
    for (int i = 0; i < 5; ++i) Touch(*trough, *Drop("Coin"));
    EXPECT_EQ(toast->coinToastMessage->text, "+5 Coins!") << "dropped while the first still shows";
    EXPECT_EQ(win->coinsCollected, 0);
    Run(3.1f);
    EXPECT_FALSE(toast->isPlaying);
}

TEST_F(CollectorTest, StreakTargetIsDrawnFromFiveToTen) {
    // A target is at most 10, so 400 coins finish at least 40 streaks and the range is checked
    // over that many draws. The target from start-up is covered by the first pass.
    for (int i = 0; i < 400; ++i) {
        Touch(*trough, *Drop("Coin"));
        ASSERT_GE(win->targetCoinCount, 5);
        ASSERT_LE(win->targetCoinCount, 10);
    }
}

// The count is not held at zero: 0 minus 1 is kept as -1 and saved that way.
TEST_F(CollectorTest, PowerCountFallsBelowZeroForCoinsTheTimerDidNotDrop) {
    coinHandler->currentOnMachine = 0;
    Touch(*trough, *Drop("BlueCoin"));
    EXPECT_EQ(coinHandler->currentOnMachine, -1);
    EXPECT_EQ(Preferences::GetInt("PowerCoinsOnMachine"), -1);
}

TEST_F(CollectorTest, OtherTagsAreLeftAlone) {
    GameObject* stranger = scene.CreateObject("Stranger");
    stranger->tag = "Wall";
    Touch(*trough, *stranger);
    Touch(*gutter, *stranger);
    EXPECT_FALSE(stranger->isDestroyed());
    EXPECT_EQ(game->coins, 100);
}

// Both numbers are changes to a starting count of 2, not final counts.
struct GutterCase {
    const char* tag;
    bool removed;
    int powerCount;
    int vehicleCount;
};

class Gutter : public CollectorTest, public testing::WithParamInterface<GutterCase> {};

TEST_P(Gutter, RemovesWhatFallsInPaysNothingAndKeepsTheCounts) {
    const GutterCase& row = GetParam();
    // Both counts start at 2, so a row also shows that the other kind's count is left alone.
    coinHandler->currentOnMachine = 2;
    vehicles->currentOnMachine = 2;
    GameObject* object = Drop(row.tag);
    Touch(*gutter, *object);
    EXPECT_EQ(object->isDestroyed(), row.removed);
    EXPECT_EQ(game->coins, 100);
    EXPECT_EQ(levels->currentPoints, 0);
    EXPECT_EQ(coinHandler->currentOnMachine, 2 + row.powerCount);
    EXPECT_EQ(vehicles->currentOnMachine, 2 + row.vehicleCount);
    if (row.powerCount != 0) {
        EXPECT_EQ(Preferences::GetInt("PowerCoinsOnMachine"), 1);
    }
    if (row.vehicleCount != 0) {
        EXPECT_EQ(Preferences::GetInt("VehiclesOnMachine"), 1);
    }
    EXPECT_EQ(EffectsAlive(), 0);
    // The two loss tallies are added up, which lets one line cover coins and vehicles. The sum is
    // 1 for anything removed and 0 for the object that stays.
    EXPECT_EQ(CoinLedger::Instance()->coinsLost + CoinLedger::Instance()->vehiclesLost, row.removed ? 1 : 0);
}

// XPCoin is the one row that is not removed: the gutter leaves it where it is and records no loss.
INSTANTIATE_TEST_SUITE_P(
    SideGutters, Gutter,
    testing::Values(GutterCase{"Coin", true, 0, 0}, GutterCase{"BigCoin", true, 0, 0},
                    GutterCase{"BlueCoin", true, -1, 0}, GutterCase{"GreenCoin", true, -1, 0},
                    GutterCase{"RedCoin", true, -1, 0}, GutterCase{"PinkCoin", true, -1, 0},
                    GutterCase{"PurpleCoin", true, -1, 0}, GutterCase{"Car", true, 0, -1},
                    GutterCase{"XPCoin", false, 0, 0}),
    [](const auto& info) { return std::string(info.param.tag); });

}  // namespace
