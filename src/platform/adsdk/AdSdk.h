#pragma once

#include <string>
#include <string_view>

#include "platform/adsdk/AdErrorInfo.h"
#include "platform/adsdk/AdInfo.h"
#include "platform/adsdk/AdReward.h"
#include "platform/adsdk/SdkConfiguration.h"
#include "platform/adsdk/SdkEvent.h"
#include "platform/core/EngineSystem.h"

/// The callbacks of rewarded adverts, each with the ad unit id; listed in the order a game registers them.
struct RewardedAdEvents {
    SdkEvent<const std::string&, const AdInfo&> OnAdLoadedEvent;
    SdkEvent<const std::string&, const AdErrorInfo&> OnAdLoadFailedEvent;
    SdkEvent<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    SdkEvent<const std::string&, const AdInfo&> OnAdClickedEvent;
    SdkEvent<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
    SdkEvent<const std::string&, const AdInfo&> OnAdHiddenEvent;
    SdkEvent<const std::string&, const AdErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
    SdkEvent<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedRewardEvent;

    /// Drops every handler that `owner` registered on these events.
    void RemoveAll(const void* owner);
};

/// A mediation SDK for rewarded video adverts. Installed as a system of the engine, so it outlives every scene.
/// Calls return at once; every event arrives later on the main thread, never inside the call that caused it.
class AdSdk : public EngineSystem {
public:
    /// The SDK of the running engine, or null when none is installed.
    static AdSdk* Current();

    virtual void SetSdkKey(std::string_view sdkKey) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    /// Completion is reported through OnSdkInitializedEvent.
    virtual void InitializeSdk() = 0;

    /// Ends in OnAdLoadedEvent or OnAdLoadFailedEvent.
    virtual void LoadRewardedAd(std::string_view adUnitId) = 0;
    /// True while a loaded advert is waiting to be shown.
    virtual bool IsRewardedAdReady(std::string_view adUnitId) const = 0;
    /// Ends in OnAdHiddenEvent, or OnAdDisplayFailedEvent when nothing could be shown.
    virtual void ShowRewardedAd(std::string_view adUnitId, std::string_view placement, std::string_view customData) = 0;

    SdkEvent<const SdkConfiguration&> OnSdkInitializedEvent;
    RewardedAdEvents Rewarded;
};
