/*
 * Buys each coin pack through its price button and checks the gem and coin balances, the coin
 * label, the toast and which shop panel is left open. The fixture's constructor opens the coin
 * shop, so a test starts with its panel up and can tap at once. The parameterised tests read
 * prices and rewards from the live shop component, so a new price needs no change in them; a
 * separate test pins the rewards and how the prices relate.
 */
#include <gtest/gtest.h>

#include <string>

#include "EconomyFixture.h"
#include "rewards/CoinShop.h"

namespace {

// The coin shop's packs on the real scene, bought through their buttons.
class CoinShopTest : public EconomyFixture {
protected:
    CoinShopTest() { Open(&UIManager::OnClick_CoinShop); }
    CoinShop& Shop() { return *ui().panel_Coins->GetComponent<CoinShop>(); }
    void Buy(std::size_t pack) { TapPath(*ui().panel_Coins.Get(), {"Pack" + std::to_string(pack), "PriceButton"}); }
};

struct PackCase {
    const char* name;
    std::size_t pack;
    const char* toast;
};

class EachPack : public CoinShopTest, public testing::WithParamInterface<PackCase> {};

TEST_P(EachPack, AnExactBalanceBuysItAndTheShopStaysOpenForAnother) {
    const PackCase& c = GetParam();
    const std::int32_t price = Shop().coinPrices[c.pack];
    const std::int32_t reward = Shop().coinRewards[c.pack];
    SetGems(price);
    const std::int32_t coins = wallet().coins;
    Buy(c.pack);
    EXPECT_EQ(Gems(), 0);
    EXPECT_EQ(wallet().coins, coins + reward);
    EXPECT_EQ(ui().txt_Coins->text, std::to_string(coins + reward));
    EXPECT_EQ(Toast(), c.toast);
    EXPECT_TRUE(IsOpen(ui().panel_Coins));
    EXPECT_FALSE(IsOpen(ui().panel_Shop));

    // The coin total still counts from before the first purchase, so two more purchases make three
    // rewards in all: for the pack of 50 that is 150 coins.
    SetGems(2 * price);
    Buy(c.pack);
    Buy(c.pack);
    EXPECT_EQ(Gems(), 0) << "the price taken twice";
    EXPECT_EQ(wallet().coins, coins + 3 * reward) << "and paid twice";
}

// One gem short of this pack, though a cheaper one would be affordable.
TEST_P(EachPack, OneGemShortOpensTheGemShopAndClosesTheCoinShop) {
    const PackCase& c = GetParam();
    const std::int32_t price = Shop().coinPrices[c.pack];
    SetGems(price - 1);
    const std::int32_t coins = wallet().coins;
    Buy(c.pack);
    EXPECT_EQ(Gems(), price - 1);
    EXPECT_EQ(wallet().coins, coins);
    EXPECT_NE(Toast(), c.toast);
    EXPECT_FALSE(IsOpen(ui().panel_Coins));
    EXPECT_TRUE(IsOpen(ui().panel_Shop));
}

INSTANTIATE_TEST_SUITE_P(CoinShop, EachPack,
                         testing::Values(PackCase{"Twenty", 0, "+20 Coins!"}, PackCase{"Fifty", 1, "+50 Coins!"},
                                         PackCase{"Hundred", 2, "+100 Coins!"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoinShopTest, ThePacksPayTheCoinsTheirToastsName) {
    EXPECT_EQ(Shop().coinRewards, (std::array<std::int32_t, 3>{20, 50, 100}));
    // A bigger pack is the better buy, and each costs at least one gem.
    EXPECT_GE(Shop().coinPrices[0], 1);
    EXPECT_LT(Shop().coinPrices[0], Shop().coinPrices[1]);
    EXPECT_LT(Shop().coinPrices[1], Shop().coinPrices[2]);
    // Compares gems per coin by cross-multiplying, as an integer division would drop the fraction.
    // With rewards of 20 and 100, the large pack must cost less than five times the small one.
    EXPECT_LT(Shop().coinPrices[2] * Shop().coinRewards[0], Shop().coinPrices[0] * Shop().coinRewards[2]);
}

TEST_F(CoinShopTest, BothShopsCloseAtOnceWithAClick) {
    // Drops what was recorded while the fixture opened the coin shop, leaving only the three
    // clicks made below.
    audio.started.clear();
    TapPath(*ui().panel_Coins.Get(), {"CloseButton"});
    EXPECT_FALSE(IsOpen(ui().panel_Coins));
    Open(&UIManager::OnClick_Shop);
    TapPath(*ui().panel_Shop.Get(), {"CloseButton"});
    EXPECT_FALSE(IsOpen(ui().panel_Shop));
    EXPECT_EQ(std::count(audio.started.begin(), audio.started.end(), "button click"), 3)
        << "the coin shop's close, the gem shop's opening and its close";
}

}  // namespace
