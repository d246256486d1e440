/*
 * Links the shop's buttons to the shared reward steps; the advert's callback captures nothing, so
 * it needs no living shop.
 */
#include "rewards/Shop.h"

#include "rewards/RewardSteps.h"

void Shop::OnClick_RewardGems() {
    RewardSteps::PlayButtonSound();
    RewardSteps::ShowRewardedAd([] {
        RewardSteps::Toast("+2 Bills!");
        RewardSteps::GiveGems(kAdvertGems);
    });
}

void Shop::OnClick_Close() {
    RewardSteps::PlayButtonSound();
    Close();
}
