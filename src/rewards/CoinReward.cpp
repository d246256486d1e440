/*
 * Carries one coin gift from opening to payment. The amount drawn on enabling is the state the
 * steps share: the panels show it, a second advert may double it, and Collect pays it. Closing
 * takes the controller's interval out of its parked value, which starts the wait for the next
 * gift.
 */
#include "rewards/CoinReward.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "ads/AdManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "rewards/CoinRewardController.h"
#include "rewards/RewardSteps.h"

// Bounds of 20 and 61 give 20 to 60 coins. Without a controller the previous amount stays.
void CoinReward::OnEnable() {
    // Random::Range excludes the upper bound and gives the lower one when the bounds meet.
    if (const CoinRewardController* controller = c.Get()) amount = Random::Range(controller->min, controller->max);
    ShowAmount();
    if (GameObject* panel = secondPanel.Get()) panel->SetActive(false);
    if (CanvasGroup* backdrop = canvasGroup.Get()) {
        // Made transparent before it is switched on, so the backdrop does not flash at full
        // strength.
        backdrop->alpha = 0.0f;
        backdrop->gameObject().SetActive(true);
        // In front of the other popups, as the gift itself comes next.
        backdrop->transform().SetAsLastSibling();
    }
    Popup::OnEnable();
}

void CoinReward::ShowAmount() {
    if (Text* label = coinText.Get()) label->text = fmt::format("+{} COINS!", amount);
}

// The reward just opens the second panel; no coins are paid until Collect.
void CoinReward::WatchAds() { RewardSteps::ShowRewardedAd(AdManager::Bind(this, &CoinReward::SecondPanel)); }

void CoinReward::SecondPanel() {
    if (Text* label = secondText.Get()) {
        label->text = fmt::format(
            "Congratulations!\nYou earned <size=45><color=#4FFF2F>{}</color></size> coins. You can collect your prize "
            "or watch ads to double your prize!",
            amount);
    }
    if (GameObject* panel = secondPanel.Get()) panel->SetActive(true);
}

void CoinReward::Collect() {
    RewardSteps::PayCoins(amount);
    RewardSteps::Toast(fmt::format("Earned +{} coins!", amount));
    Close();
}

void CoinReward::DoublePrize() { RewardSteps::ShowRewardedAd(AdManager::Bind(this, &CoinReward::CollectDoubled)); }

// The doubling is done in 64 bits: 40 becomes 80, while 1,500,000,000 would give 3,000,000,000 and
// is held at 2,147,483,647. Collect reads amount, so it has to run after this.
void CoinReward::CollectDoubled() {
    // Held at the top of the range rather than wrapping into a negative prize.
    amount = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{amount} * 2, std::numeric_limits<std::int32_t>::max()));
    ShowAmount();
    Collect();
}

void CoinReward::Close() {
    RewardSteps::PlayButtonSound();
    // While the gift is open the interval stands near -9999; without this reset the next gift
    // would come some 9999 seconds late.
    if (CoinRewardController* controller = c.Get()) controller->interval = 0.0f;
    if (CanvasGroup* backdrop = canvasGroup.Get()) backdrop->gameObject().SetActive(false);
    // Qualified, because a plain Close() would call this override again.
    Popup::Close();
}
