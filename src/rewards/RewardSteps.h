#pragma once

#include <cstdint>
#include <functional>
#include <string>

/// The steps the economy popups are made of, each reaching its manager through the single instance and doing
/// nothing while that manager is missing, so that a popup reads like the order of its steps.
namespace RewardSteps {

void PlayButtonSound();
/// The general toast channel.
void Toast(const std::string& text);
/// Asks for a rewarded advert; `reward` runs only if and when the advert pays its reward, and at most once.
void ShowRewardedAd(std::function<void()> reward);
/// Into the wallet, as every reward pays (not a backend-initiated change).
void PayCoins(std::int32_t amount);
/// The gem balance; 0 without a data store.
std::int32_t Gems();
void TakeGems(std::int32_t amount);
void GiveGems(std::int32_t amount);
/// Where a short gem balance sends the player: the gem shop, with its own click.
void OpenGemShop();

}  // namespace RewardSteps
