#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/adsdk/SdkEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

struct AdErrorInfo;
struct AdInfo;
struct AdReward;
struct SdkConfiguration;

/// The rewarded-advert set-up and logic over the ad SDK: initialise, keep one advert loaded (retrying failed
/// loads with back-off on the game clock), and run the registered reward callback when the network pays out.
class AppLovinCustomSettings : public Component {
public:
    /// Run when a shown advert's reward is earned; it does all the rewarding.
    using RewardCallback = std::function<void()>;
    /// The placement of adverts shown only to be looked at: their impressions report no revenue.
    static constexpr std::string_view kPreviewPlacement = "preview";

    std::string sdkKey;
    std::string userId;

private:
    int retryAttempt = 0;  // consecutive failed loads since the last successful one

public:
    std::string rewardedAdUnitId;

protected:
    RewardCallback rewardCallback;  ///< the callback of the latest show request that found an advert ready

public:
    /// Holds at most one callback, the stored rewardCallback; only a show request changes it.
    SdkEvent<> OnReward;
    /// Runs when a shown advert went away, closed by the player or never displayed. Its reward, if earned, may
    /// still arrive after this.
    SdkEvent<> OnAdClosed;

    /// Registers the eight rewarded-ad handlers and starts the first load; run once the SDK is initialised.
    void InitializeRewardedAds();
    /// Asks the SDK for an advert for rewardedAdUnitId.
    void LoadRewardedAd();
    /// Runs the callbacks on OnReward, then logs "Reward".
    void RewardEarned();

    /// A callback that runs `method` on `component` while it exists and does nothing once it is gone: adverts
    /// outlive scenes, so a reward may arrive after the panel that asked for it was removed.
    template <class T>
    static RewardCallback Bind(T* component, void (T::*method)()) {
        return [handle = Handle<T>(component), method] {
            if (T* target = handle.Get()) (target->*method)();
        };
    }

protected:
    AppLovinCustomSettings() = default;
    AppLovinCustomSettings(const AppLovinCustomSettings& other);

    void Start() override;
    void OnDestroy() override;

    /// Replaces the registered callback with `callback`, so OnReward holds only it.
    void RegisterRewardCallback(RewardCallback callback);

private:
    void OnSdkInitialized(const SdkConfiguration& configuration);
    void OnRewardedAdLoaded(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdLoadFailed(const std::string& adUnitId, const AdErrorInfo& errorInfo);
    void OnRewardedAdDisplayed(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdClicked(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdRevenuePaid(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdHidden(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdDisplayFailed(const std::string& adUnitId, const AdErrorInfo& errorInfo, const AdInfo& adInfo);
    void OnRewardedAdReceivedReward(const std::string& adUnitId, const AdReward& reward, const AdInfo& adInfo);
    void UnsubscribeFromSdk();

    SubscriptionId rewardSubscription = 0;
};
