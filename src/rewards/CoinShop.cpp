/*
 * Sells coin packs for gems and pays a few coins for an advert. The pack buttons differ in the
 * index and toast they pass to BuyPack; the index selects the price and the coins from two
 * parallel arrays, whose order must therefore match.
 */
#include "rewards/CoinShop.h"

#include "rewards/RewardSteps.h"

void CoinShop::OnClick_20Coins() { BuyPack(0, "+20 Coins!"); }
void CoinShop::OnClick_50Coins() { BuyPack(1, "+50 Coins!"); }
void CoinShop::OnClick_100Coins() { BuyPack(2, "+100 Coins!"); }

void CoinShop::BuyPack(std::size_t pack, const char* toast) {
    RewardSteps::PlayButtonSound();
    const std::int32_t price = coinPrices[pack];
    // With the default prices, 4 gems are just enough for pack 1.
    if (RewardSteps::Gems() < price) {
        RewardSteps::OpenGemShop();
        Close();
        return;
    }
    RewardSteps::Toast(toast);
    RewardSteps::TakeGems(price);
    RewardSteps::PayCoins(coinRewards[pack]);
}

void CoinShop::OnClick_RewardVideoCoins() {
    RewardSteps::PlayButtonSound();
    RewardSteps::ShowRewardedAd([] {
        RewardSteps::Toast("+5 Coins!");
        RewardSteps::PayCoins(kAdvertCoins);
    });
}

void CoinShop::OnClick_Close() {
    RewardSteps::PlayButtonSound();
    Close();
}
