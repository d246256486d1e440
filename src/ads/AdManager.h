#pragma once

#include <string_view>

#include "ads/AppLovinCustomSettings.h"
#include "platform/core/SingleInstance.h"

/// The one rewarded-advert facade every feature asks: lives for the whole run, across scene changes.
class AdManager final : public ComponentT<AdManager, AppLovinCustomSettings>, public SingleInstance<AdManager> {
public:
    /// Shows an advert if one is ready and makes `_rewardCallback` the callback a reward runs; with none
    /// ready nothing happens and the earlier callback stays. The caller learns nothing either way.
    void ShowRewardedAd(RewardCallback _rewardCallback);
    /// An advert to look at (lanternbay --advert-at): shown like any other, but its reward pays nothing and its
    /// impression reports no revenue.
    void ShowPreviewAd();
    /// A loaded advert waits, so ShowRewardedAd would show it now.
    bool IsRewardedAdReady() const;

protected:
    void Awake() override;

private:
    void Show(std::string_view placement, RewardCallback rewardCallback);
};
