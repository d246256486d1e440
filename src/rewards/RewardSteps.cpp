/*
 * Carries out single economy steps for the popups, looking up the manager at the moment of each
 * call so that no popup has to hold one.
 */
#include "rewards/RewardSteps.h"

#include <memory>

#include "ads/AdManager.h"
#include "machine/GameManager.h"
#include "persistence/DataManager.h"
#include "ui/SoundManager.h"
#include "ui/ToastMessage.h"
#include "ui/UIManager.h"

namespace RewardSteps {

void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonSound();
}

void Toast(const std::string& text) {
    if (ToastMessage* toast = ToastMessage::Instance()) toast->PlayToastMessage(text);
}

void ShowRewardedAd(std::function<void()> reward) {
    AdManager* ads = AdManager::Instance();
    // Without an ad manager the reward is dropped, not paid.
    if (!ads) return;
    // One advert pays once, even if its network reports the reward twice.
    ads->ShowRewardedAd([reward = std::move(reward), paid = std::make_shared<bool>(false)] {
        // Copying a std::function copies its captures, so the flag sits behind a shared pointer
        // that each copy sees. It is set before the reward runs, so a repeat report arriving
        // during the payment also stops here.
        if (*paid) return;
        *paid = true;
        reward();
    });
}

void PayCoins(std::int32_t amount) {
    if (GameManager* game = GameManager::Instance()) game->AddCoins(amount, false);
}

std::int32_t Gems() {
    const DataManager* data = DataManager::Instance();
    return data ? data->gems : 0;
}

void TakeGems(std::int32_t amount) {
    if (DataManager* data = DataManager::Instance()) data->RemoveGems(amount);
}

void GiveGems(std::int32_t amount) {
    if (DataManager* data = DataManager::Instance()) data->AddGems(amount);
}

void OpenGemShop() {
    if (UIManager* ui = UIManager::Instance()) ui->OnClick_Shop();
}

}  // namespace RewardSteps
