/*
 * Stands in for an ad network in tests and does nothing by itself: calls from the game are only
 * recorded, and the test fires the answers. Fire methods invoke the handlers before they return,
 * unlike a queued network, so a handler may call back into this object during the Fire call.
 * `ready` links the two sides.
 */
#include "platform/adsdk/ScriptedAdSdk.h"

void ScriptedAdSdk::SetSdkKey(std::string_view key) {
    calls.emplace_back("SetSdkKey");
    sdkKey = key;
}

void ScriptedAdSdk::SetUserId(std::string_view id) {
    calls.emplace_back("SetUserId");
    userId = id;
}

void ScriptedAdSdk::InitializeSdk() { calls.emplace_back("InitializeSdk"); }

void ScriptedAdSdk::LoadRewardedAd(std::string_view unitId) {
    calls.emplace_back("Load");
    loadRequests.emplace_back(unitId);
}

// A unit other than `adUnitId` is not ready, whatever the flag says.
bool ScriptedAdSdk::IsRewardedAdReady(std::string_view unitId) const { return ready && unitId == adUnitId; }

// Recorded even when nothing is ready; no failure event follows unless the test fires one.
void ScriptedAdSdk::ShowRewardedAd(std::string_view unitId, std::string_view placement, std::string_view customData) {
    calls.emplace_back("Show");
    showRequests.emplace_back(unitId);
    adInfo.placement = placement;  // the shown advert's events carry its placement, as a network's do
    ready = false;
}

void ScriptedAdSdk::FireSdkInitialized(bool success) {
    OnSdkInitializedEvent.Invoke(SdkConfiguration::Initialized(success));
}

void ScriptedAdSdk::FireAdLoaded() {
    // Set before the event, so a handler may check readiness and show at once; that show then
    // clears the flag.
    ready = true;
    Rewarded.OnAdLoadedEvent.Invoke(adUnitId, Info());
}

void ScriptedAdSdk::FireAdLoadFailed(AdErrorCode code) {
    ready = false;
    Rewarded.OnAdLoadFailedEvent.Invoke(adUnitId, AdErrorInfo(code, "scripted load failure"));
}

void ScriptedAdSdk::FireAdDisplayed() { Rewarded.OnAdDisplayedEvent.Invoke(adUnitId, Info()); }

void ScriptedAdSdk::FireAdClicked() { Rewarded.OnAdClickedEvent.Invoke(adUnitId, Info()); }

void ScriptedAdSdk::FireAdRevenuePaid(double revenue) {
    // The amount goes into a copy, so events fired later still carry the revenue in `adInfo`.
    AdInfo info = Info();
    info.revenue = revenue;
    Rewarded.OnAdRevenuePaidEvent.Invoke(adUnitId, info);
}

void ScriptedAdSdk::FireAdHidden() { Rewarded.OnAdHiddenEvent.Invoke(adUnitId, Info()); }

void ScriptedAdSdk::FireAdDisplayFailed(AdErrorCode code) {
    Rewarded.OnAdDisplayFailedEvent.Invoke(adUnitId, AdErrorInfo(code, "scripted display failure"), Info());
}

void ScriptedAdSdk::FireAdReceivedReward() {
    Rewarded.OnAdReceivedRewardEvent.Invoke(adUnitId, AdReward{.label = "reward", .amount = 1}, Info());
}

AdInfo ScriptedAdSdk::Info() const {
    AdInfo info = adInfo;
    info.adUnitIdentifier = adUnitId;
    return info;
}
