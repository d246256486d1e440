/*
 * Checks what a level-up leaves behind on a real playfield: coins, vehicles and gems from the
 * random reward, and a sign and an effect that remove themselves. The reward test seeds the
 * generator, counts objects before and after, and infers the kind of reward from the differences.
 * The second test goes through AddLevelPoints and follows the lifetimes frame by frame.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "machine/MachineFixture.h"
#include "platform/core/Random.h"
#include "platform/tween/TweenSystem.h"
#include "progression/LevelUpEffect.h"

namespace {

/// The machine with a level table, so that level-ups drop their rewards onto a real playfield.
class LevelUpRewardTest : public MachineFixture {
protected:
    LevelUpRewardTest() {
        engine.AddSystem(std::make_unique<TweenSystem>());
        PlayfabManager::Instance()->currentLevelData = {{1, 50, 100}, {2, 60, 250}, {3, 70, 450}};
        Frame();
    }

    int VehiclesOnPlayfield() const { return vehicleContainer->transform().childCount(); }
};

// Over many draws every band shows up, and gems never come without a vehicle.
TEST_F(LevelUpRewardTest, GemsComeOnlyWithAVehicleAndEveryBandDrops) {
    std::map<std::string, int> seen;
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        // A fixed seed per round makes the draws repeatable, and a failure can be traced by its
        // seed.
        Random::InitState(seed);
        const int coinsBefore = CoinsOnPlayfield();
        const int vehiclesBefore = VehiclesOnPlayfield();
        const int gemsBefore = data->gems;
        levels->GiveLevelUpReward();
        Run(2.0f);  // a shower drops over time
        const int gems = data->gems - gemsBefore;
        const int vehicles = VehiclesOnPlayfield() - vehiclesBefore;
        const int coins = CoinsOnPlayfield() - coinsBefore;
        // Gems are tested first because that reward also drops a vehicle and would otherwise be
        // counted as a plain one.
        if (gems > 0) {
            EXPECT_EQ(vehicles, 1) << "seed " << seed;
            EXPECT_LE(gems, 5);
            EXPECT_EQ(Preferences::GetInt("Gems"), data->gems);
            ++seen["vehicle and gems"];
        } else if (vehicles == 1) {
            ++seen["vehicle"];
        } else if (coins > 1) {
            ++seen["shower"];
        } else if (coins == 1) {
            ++seen["coin"];
        }
        // Clears the playfield so that rewards do not pile up over 300 rounds; the frame
        // afterwards lets the removal finish before the next count.
        for (GameObject* child : coinContainer->transform().children()) Destroy(child);
        for (GameObject* child : vehicleContainer->transform().children()) Destroy(child);
        Frame();
    }
    // Five bands give four kinds, since both single-coin bands count as "coin". The size is read
    // before the next check, whose operator[] would insert a missing key.
    EXPECT_EQ(seen.size(), 4u) << "every kind of reward turned up";
    EXPECT_GT(seen["vehicle and gems"], 0);
}

TEST_F(LevelUpRewardTest, ALevelUpShowsTheSignForThreeSecondsAndTheEffectForTwelve) {
    GameObject* canvas = scene.CreateObject("Canvas");
    GameObject* sign = scene.CreateTemplate("LevelUpSign");
    GameObject* effectTemplate = scene.CreateTemplate("LevelUpEffect");
    effectTemplate->AddComponent<LevelUpEffect>();
    // A position away from the origin shows that the copy keeps the template's place.
    effectTemplate->transform().SetPosition({0.0f, 3.0f, 2.0f});
    levels->uiParent = canvas;
    levels->levelUpUI = sign;
    levels->levelUpEffect = effectTemplate;

    levels->AddLevelPoints(100);
    ASSERT_EQ(levels->currentLevel, 2);
    ASSERT_EQ(canvas->transform().childCount(), 1);
    GameObject* effect = scene.Find("LevelUpEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().parent(), nullptr) << "at the top of the scene";
    EXPECT_TRUE(NearlyEqual(effect->transform().position(), glm::vec3(0.0f, 3.0f, 2.0f)));
    // The handle turns false once the object is destroyed, which a raw pointer could not tell.
    const Handle<GameObject> effectHandle(effect);

    // The checks fall at 2.9 and 3.1 s for the sign, then at 11.9 and 12.1 s for the effect.
    Run(2.9f);
    EXPECT_EQ(canvas->transform().childCount(), 1);
    Run(0.2f);
    EXPECT_EQ(canvas->transform().childCount(), 0);
    Run(8.8f);
    EXPECT_TRUE(effectHandle);
    Run(0.2f);
    EXPECT_FALSE(effectHandle);
}

}  // namespace
