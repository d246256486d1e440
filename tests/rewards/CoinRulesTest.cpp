/*
 * Checks the coin rules popup in two ways: how it opens and closes, and whether its payout rows
 * are true. The first test samples the popup's height and opacity between runs of the clock. The
 * second takes each row of kPayoutRules, drops the coin with that tag at the trough and compares
 * the change in coins and points with the row. A row and the machine's payout therefore have to be
 * changed together.
 */
#include <gtest/gtest.h>

#include <string>

#include "EconomyFixture.h"
#include "machine/CoinParent.h"
#include "machine/DozerMachine.h"
#include "platform/ui/CanvasGroup.h"
#include "progression/LevelManager.h"
#include "rewards/CoinRules.h"
#include "scenes/RewardPopupsLayout.h"

namespace {

// The coin rules popup on the real scene.
class CoinRulesTest : public EconomyFixture {
protected:
    GameObject& Rules() { return *ui().panel_coinRules.Get(); }
    CanvasGroup& Group() { return *Rules().GetComponent<CoinRules>()->canvasGroup.Get(); }
    // The popup unrolls by its vertical scale, from 0 when rolled up to 1 when fully open.
    float Height() { return Rules().GetComponent<CoinRules>()->popup->transform().localScale().y; }
};

TEST_F(CoinRulesTest, UnrollsAsItOpensAndRollsUpAsItClosesWithoutAClick) {
    ui().OnClick_CoinRules();
    Run(GameHarness::kFrame);
    EXPECT_LT(Height(), 0.2f);
    EXPECT_LT(Group().alpha, 0.2f);
    Run(CoinRules::kOpenSeconds);
    EXPECT_FLOAT_EQ(Height(), 1.0f);
    EXPECT_FLOAT_EQ(Group().alpha, 1.0f);
    EXPECT_FLOAT_EQ(Rules().GetComponent<CoinRules>()->popup->transform().localScale().x, 1.0f) << "only its height";

    audio.started.clear();
    TapPath(Rules(), {"CloseButton"});
    EXPECT_TRUE(Rules().activeSelf()) << "still rolling up";
    // The tap has already run three frames of the roll-up, so they are taken off here. This run
    // stops about where the roll-up ends, and the four frames below go past it.
    Run(CoinRules::kRollUpSeconds - 3 * GameHarness::kFrame);
    EXPECT_TRUE(Rules().activeSelf());
    Run(4 * GameHarness::kFrame);
    EXPECT_FALSE(Rules().activeSelf()) << "gone once faded";
    EXPECT_FLOAT_EQ(Height(), 0.0f);
    EXPECT_TRUE(audio.started.empty());

    ui().OnClick_CoinRules();
    Run(CoinRules::kOpenSeconds + GameHarness::kFrame);
    EXPECT_FLOAT_EQ(Height(), 1.0f) << "opens again after a close";
}

class PayoutRules : public CoinRulesTest, public testing::WithParamInterface<RewardPopupsLayout::PayoutRule> {
protected:
    // Finds the scene object that coins with this tag are copied from: first the big, XP and power
    // coins of the coin handler, then the dozer's plain coin. An unknown tag gives null, which the
    // test reports with the tag.
    const GameObject* Template(const std::string& tag) {
        const CoinParent& coins = *wallet().coinHandler.Get();
        if (tag == coins.bigCoin->tag) return coins.bigCoin.Get();
        if (tag == coins.XPCoin->tag) return coins.XPCoin.Get();
        for (const Handle<GameObject>& power : coins.all_Coins) {
            if (power->tag == tag) return power.Get();
        }
        const GameObject* coin = wallet().dozer->coin.Get();
        return coin->tag == tag ? coin : nullptr;
    }
};

// What the rules tell the player is what the trough pays.
TEST_P(PayoutRules, TellWhatTheTroughPays) {
    const RewardPopupsLayout::PayoutRule& rule = GetParam();
    const GameObject* coin = Template(rule.tag);
    ASSERT_NE(coin, nullptr) << rule.tag;
    // Both balances are read before the drop, so the checks compare what this one coin added.
    const std::int32_t coins = wallet().coins;
    const std::int32_t points = LevelManager::Instance()->currentPoints;
    // On its edge, as a coin tips over the front edge: a big coin lying flat is wider than the trough.
    const glm::quat onEdge = glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    scene().Instantiate(*coin, {0.0f, -0.6f, 7.0f}, onEdge, game.objects().coinContainer.Get());
    // Gives the coin half a second to fall and be paid.
    Run(0.5f);
    EXPECT_EQ(wallet().coins - coins, rule.coins);
    EXPECT_EQ(LevelManager::Instance()->currentPoints - points, rule.xp);
}

INSTANTIATE_TEST_SUITE_P(CoinRules, PayoutRules, testing::ValuesIn(RewardPopupsLayout::kPayoutRules),
                         [](const auto& info) { return std::string(info.param.tag); });

}  // namespace
