/*
 * Draws a random coin offer, shows it in the label and pays it once a rewarded advert reports its
 * reward. Paying draws the next offer before the popup closes, so the next showing already has a
 * new amount.
 */
#include "rewards/NeedyCoin.h"

#include <fmt/format.h>

#include "ads/AdManager.h"
#include "backend/PlayfabManager.h"
#include "platform/core/Random.h"
#include "platform/ui/Text.h"
#include "rewards/RewardSteps.h"

void NeedyCoin::Awake() { RegisterInstance(this); }

void NeedyCoin::OnEnable() {
    // Puts the kept amount in the label before the base popup starts; a first showing writes it
    // again after the draw.
    ShowOffer();
    Popup::OnEnable();
    if (amountDrawn) return;
    amountDrawn = true;
    if (const PlayfabManager* backend = PlayfabManager::Instance()) {
        minCoin = backend->playfabGameSettings.needyCoinRewardMin;
        maxCoin = backend->playfabGameSettings.needyCoinRewardMax;
    }
    DrawAmount();
    ShowOffer();
}

void NeedyCoin::ShowOffer() {
    if (Text* label = coinText.Get()) {
        label->text = fmt::format(
            "You don't have enough coins to push. Get <size=45><color=#4FFF2F>{}</color></size> coins by watching ads",
            amount);
    }
}

// The default bounds 10 and 31 give 10 to 30.
void NeedyCoin::DrawAmount() { amount = Random::Range(minCoin, maxCoin); }

void NeedyCoin::WatchAds() { RewardSteps::ShowRewardedAd(AdManager::Bind(this, &NeedyCoin::PayOffer)); }

void NeedyCoin::PayOffer() {
    RewardSteps::PayCoins(amount);
    RewardSteps::Toast(fmt::format("Earned +{} coins!", amount));
    DrawAmount();
    Close();
}
