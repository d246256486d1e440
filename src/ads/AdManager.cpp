/*
 * Adds the show requests to the set-up and event handling of the base class. Both public ways of
 * showing an advert go through Show, which asks the SDK for it and then swaps the reward callback.
 */
#include "ads/AdManager.h"

#include "platform/adsdk/AdSdk.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

void AdManager::Awake() {
    RegisterInstance(this);
    DontDestroyOnLoad(&gameObject());
}

bool AdManager::IsRewardedAdReady() const {
    const AdSdk* sdk = AdSdk::Current();
    return sdk && sdk->IsRewardedAdReady(rewardedAdUnitId);
}

void AdManager::ShowRewardedAd(RewardCallback _rewardCallback) { Show({}, std::move(_rewardCallback)); }

void AdManager::ShowPreviewAd() {
    // The preview registers a callback of its own, so its reward can't run the one left by an
    // earlier paying request.
    Show(kPreviewPlacement, [] { Log::Info("preview advert watched to the end: a preview pays nothing"); });
}

void AdManager::Show(std::string_view placement, RewardCallback rewardCallback) {
    AdSdk* sdk = AdSdk::Current();
    if (!sdk || !IsRewardedAdReady()) return;
    sdk->ShowRewardedAd(rewardedAdUnitId, placement, {});
    // Swapped at once, without waiting for the SDK: its events for this advert arrive in later frames.
    RegisterRewardCallback(std::move(rewardCallback));
}
