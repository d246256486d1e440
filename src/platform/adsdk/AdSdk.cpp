/*
 * Finds the ad SDK among the running engine's systems, and takes one owner off the rewarded events
 * in a single call.
 */
#include "platform/adsdk/AdSdk.h"

#include "platform/core/Engine.h"

AdSdk* AdSdk::Current() { return Engine::Exists() ? Engine::Current().GetSystem<AdSdk>() : nullptr; }

// An event added to RewardedAdEvents needs its line here too, or an owner's handlers on it stay
// registered.
void RewardedAdEvents::RemoveAll(const void* owner) {
    OnAdLoadedEvent.RemoveAll(owner);
    OnAdLoadFailedEvent.RemoveAll(owner);
    OnAdDisplayedEvent.RemoveAll(owner);
    OnAdClickedEvent.RemoveAll(owner);
    OnAdRevenuePaidEvent.RemoveAll(owner);
    OnAdHiddenEvent.RemoveAll(owner);
    OnAdDisplayFailedEvent.RemoveAll(owner);
    OnAdReceivedRewardEvent.RemoveAll(owner);
}
