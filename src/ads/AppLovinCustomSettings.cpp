/*
 * Drives rewarded adverts through SDK events. Start subscribes and initialises the SDK; its
 * initialised event registers the advert handlers and requests the first advert. From then on each
 * advert that closes or fails to display leads to the next load, and a failed load leads to a
 * delayed retry. A reward event runs whichever callback was registered last. Every subscription is
 * tagged with this object, and OnDestroy removes them by that tag.
 */
#include "ads/AppLovinCustomSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/adsdk/AdSdk.h"
#include "platform/analyticssdk/AnalyticsSdk.h"
#include "platform/analyticssdk/SingularAdData.h"
#include "platform/core/Log.h"

namespace {

constexpr int kMaxRetryExponent = 6;  // retries wait at most 2^6 = 64 seconds

template <class Event, class Handler>
void Subscribe(Event& event, AppLovinCustomSettings* self, Handler handler) {
    // The object is passed twice: the lambda captures it to make the call, and the last argument
    // tags the subscription so that RemoveAll can find it. The captured pointer is a bare one, so
    // the subscription must be removed before the object goes.
    event.Add([self, handler](const auto&... args) { (self->*handler)(args...); }, self);
}

}  // namespace

// A copy is a fresh object: it has not subscribed to anything and has no callback of its own yet.
AppLovinCustomSettings::AppLovinCustomSettings(const AppLovinCustomSettings& other)
    : Component(other), sdkKey(other.sdkKey), userId(other.userId), rewardedAdUnitId(other.rewardedAdUnitId) {}

void AppLovinCustomSettings::Start() {
    AdSdk* sdk = AdSdk::Current();
    if (!sdk) {
        Log::Warn("(AppLovin) no ad SDK installed: rewarded adverts are off");
        return;
    }
    // Subscribed before InitializeSdk, so the event is caught even if it fires during that call.
    // The key and user id are likewise set before initialising.
    Subscribe(sdk->OnSdkInitializedEvent, this, &AppLovinCustomSettings::OnSdkInitialized);
    sdk->SetSdkKey(sdkKey);
    sdk->SetUserId(userId);
    sdk->InitializeSdk();
}

void AppLovinCustomSettings::OnDestroy() { UnsubscribeFromSdk(); }

void AppLovinCustomSettings::OnSdkInitialized(const SdkConfiguration&) { InitializeRewardedAds(); }

void AppLovinCustomSettings::InitializeRewardedAds() {
    AdSdk* sdk = AdSdk::Current();
    if (!sdk) return;
    RewardedAdEvents& events = sdk->Rewarded;
    // All handlers are in place before the load at the end, so the outcome of the first load can't
    // be missed.
    Subscribe(events.OnAdLoadedEvent, this, &AppLovinCustomSettings::OnRewardedAdLoaded);
    Subscribe(events.OnAdLoadFailedEvent, this, &AppLovinCustomSettings::OnRewardedAdLoadFailed);
    Subscribe(events.OnAdDisplayedEvent, this, &AppLovinCustomSettings::OnRewardedAdDisplayed);
    Subscribe(events.OnAdClickedEvent, this, &AppLovinCustomSettings::OnRewardedAdClicked);
    Subscribe(events.OnAdRevenuePaidEvent, this, &AppLovinCustomSettings::OnRewardedAdRevenuePaid);
    Subscribe(events.OnAdHiddenEvent, this, &AppLovinCustomSettings::OnRewardedAdHidden);
    Subscribe(events.OnAdDisplayFailedEvent, this, &AppLovinCustomSettings::OnRewardedAdDisplayFailed);
    Subscribe(events.OnAdReceivedRewardEvent, this, &AppLovinCustomSettings::OnRewardedAdReceivedReward);
    LoadRewardedAd();
}

void AppLovinCustomSettings::LoadRewardedAd() {
    if (AdSdk* sdk = AdSdk::Current()) sdk->LoadRewardedAd(rewardedAdUnitId);
}

void AppLovinCustomSettings::RewardEarned() {
    OnReward.Invoke();
    Log::Info("Reward");
}

void AppLovinCustomSettings::RegisterRewardCallback(RewardCallback callback) {
    // Takes out the previous callback by its id; the id of the new one is kept for the next swap.
    // Without this step one reward would run both callbacks.
    OnReward.Remove(rewardSubscription);
    rewardCallback = std::move(callback);
    rewardSubscription = OnReward.Add(rewardCallback);
}

// A success ends the run of failures, so the next failed load waits 2 seconds again.
void AppLovinCustomSettings::OnRewardedAdLoaded(const std::string&, const AdInfo&) { retryAttempt = 0; }

void AppLovinCustomSettings::OnRewardedAdLoadFailed(const std::string&, const AdErrorInfo&) {
    ++retryAttempt;
    // The wait doubles with each failure in a row: 2 seconds after the first, 4 after the second,
    // 8 after the third, and 64 from the sixth on.
    const float delaySeconds = std::exp2(static_cast<float>(std::min(kMaxRetryExponent, retryAttempt)));
    // Game time: a paused game (lost connection) does not hammer the network.
    Invoke([this] { LoadRewardedAd(); }, delaySeconds);
}

void AppLovinCustomSettings::OnRewardedAdDisplayed(const std::string&, const AdInfo&) {}

void AppLovinCustomSettings::OnRewardedAdClicked(const std::string&, const AdInfo&) {}

void AppLovinCustomSettings::OnRewardedAdRevenuePaid(const std::string&, const AdInfo& adInfo) {
    if (adInfo.placement == kPreviewPlacement) return;
    if (AnalyticsSdk* analytics = AnalyticsSdk::Current()) {
        analytics->AdRevenue(SingularAdData("AppLovin", "USD", adInfo.revenue));
    }
}

void AppLovinCustomSettings::OnRewardedAdHidden(const std::string&, const AdInfo&) {
    // The next advert is requested before the listeners run, so loading does not depend on what
    // they do.
    LoadRewardedAd();
    OnAdClosed.Invoke();
}

// Ends like a closed advert, so listeners waiting for OnAdClosed hear of it either way. The
// failure does not count towards the retry delay, which concerns loads only.
void AppLovinCustomSettings::OnRewardedAdDisplayFailed(const std::string&, const AdErrorInfo&, const AdInfo&) {
    LoadRewardedAd();
    OnAdClosed.Invoke();
}

void AppLovinCustomSettings::OnRewardedAdReceivedReward(const std::string&, const AdReward&, const AdInfo&) {
    RewardEarned();
}

void AppLovinCustomSettings::UnsubscribeFromSdk() {
    AdSdk* sdk = AdSdk::Current();
    // The SDK may already be gone when the object is destroyed; then there is nothing left to
    // unsubscribe from.
    if (!sdk) return;
    sdk->OnSdkInitializedEvent.RemoveAll(this);
    sdk->Rewarded.RemoveAll(this);
}
