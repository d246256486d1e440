/*
 * Checks each frame for the game scene, then the delay, then a loaded advert; shows that advert
 * once and switches itself off, or gives up when there is no ad manager or SDK.
 */
#include "app/AdvertPreview.h"

#include "ads/AdManager.h"
#include "machine/GameManager.h"
#include "platform/adsdk/AdSdk.h"
#include "platform/core/Time.h"

void AdvertPreview::Update() {
    if (!GameManager::Instance()) return;
    if (!sceneOpenedAt) sceneOpenedAt = Time::time();
    if (Time::time() - *sceneOpenedAt < atSeconds) return;
    AdManager* ads = AdManager::Instance();
    const AdSdk* sdk = AdSdk::Current();
    if (!ads || !sdk) {
        SetEnabled(false);
        return;
    }
    if (!sdk->IsRewardedAdReady(ads->rewardedAdUnitId)) return;
    ads->ShowPreviewAd();
    SetEnabled(false);
}
