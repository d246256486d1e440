#pragma once

#include <string>
#include <vector>

#include "platform/adsdk/AdSdk.h"

/// An ad SDK for tests: records every call and fires whichever event the test asks for, in any order, at once.
class ScriptedAdSdk final : public AdSdk {
public:
    std::string adUnitId = "test-rewarded";  ///< the unit named in fired events
    AdInfo adInfo;                           ///< sent with every fired event; its unit id is set from adUnitId
    bool ready = false;                      ///< what IsRewardedAdReady answers; a load sets it, a show clears it

    // What the game asked for, in order.
    std::vector<std::string> calls;  ///< "SetSdkKey", "SetUserId", "InitializeSdk", "Load", "Show"
    std::string sdkKey;
    std::string userId;
    std::vector<std::string> loadRequests;  ///< ad unit ids
    std::vector<std::string> showRequests;  ///< ad unit ids

    void SetSdkKey(std::string_view key) override;
    void SetUserId(std::string_view id) override;
    void InitializeSdk() override;
    void LoadRewardedAd(std::string_view unitId) override;
    bool IsRewardedAdReady(std::string_view unitId) const override;
    void ShowRewardedAd(std::string_view unitId, std::string_view placement, std::string_view customData) override;

    void FireSdkInitialized(bool success = true);
    void FireAdLoaded();
    void FireAdLoadFailed(AdErrorCode code = AdErrorCode::NoFill);
    void FireAdDisplayed();
    void FireAdClicked();
    void FireAdRevenuePaid(double revenue);
    void FireAdHidden();
    void FireAdDisplayFailed(AdErrorCode code = AdErrorCode::AdDisplayFailed);
    void FireAdReceivedReward();

private:
    AdInfo Info() const;
};
