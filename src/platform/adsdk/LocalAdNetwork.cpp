/*
 * Plays the part of an ad network inside the game, with timers answering the loads and a presenter
 * drawing the advert. A load opens a slot for its unit; AdvanceLoads makes the slot Ready or
 * erases it. ShowRewardedAd uses up a ready slot and copies its AdInfo into the single impression,
 * which AdvanceImpression counts down and CloseAdvert ends. The timers move only when Advance is
 * called. Outcomes leave through Post, so handlers run later, outside the method that changed the
 * slots or the impression.
 */
#include "platform/adsdk/LocalAdNetwork.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/adsdk/AdPresenter.h"
#include "platform/core/Time.h"
#include "platform/device/MainThreadQueue.h"

namespace {

constexpr const char* kNetworkName = "Lantern Bay Local";

struct HouseAdvert {
    const char* headline;
    const char* tagline;
};

// The local network only ever serves the bay's own businesses.
constexpr std::array kHouseAdverts = {
    HouseAdvert{"Harbour Lights Ferry", "Sail the bay at sunset. Tickets on the quay."},
    HouseAdvert{"Tidewater Tea Room", "Warm scones and cold harbour air, open daily."},
    HouseAdvert{"Gull & Anchor Chandlery", "Rope, lamps and brass for every boat."},
};

// A fixed seed repeats the same series of fill draws from run to run.
std::uint32_t SeedFrom(std::uint32_t configured) {
    if (configured != 0) return configured;
    std::random_device device;
    return device();
}

}  // namespace

// The clamp keeps the rate within what std::bernoulli_distribution accepts: 1.3 becomes 1, so
// every load fills.
LocalAdNetwork::LocalAdNetwork(LocalAdNetworkSettings chosen)
    : settings(chosen), random(SeedFrom(chosen.seed)), self(std::make_shared<LocalAdNetwork*>(this)) {
    settings.fillRate = std::clamp(settings.fillRate, 0.0f, 1.0f);
}

// Defined here because destroying the presenter needs the full AdPresenter type, which the header
// only declares.
LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::SetPresenter(std::unique_ptr<AdPresenter> newPresenter) { presenter = std::move(newPresenter); }

void LocalAdNetwork::InitializeSdk() {
    // A call while the timer runs does not restart it. Once the event has been posted the timer is
    // empty again, so a later call reports a second time.
    if (!initializeSecondsLeft) initializeSecondsLeft = settings.initializeLatencySeconds;
}

void LocalAdNetwork::LoadRewardedAd(std::string_view adUnitId) {
    // One request per unit at a time: a load while one is pending or waiting to be shown changes nothing.
    if (slots.contains(adUnitId)) return;
    slots.emplace(std::string(adUnitId), Slot{SlotState::Loading, settings.fillLatencySeconds, {}});
}

bool LocalAdNetwork::IsRewardedAdReady(std::string_view adUnitId) const {
    const auto found = slots.find(adUnitId);
    return found != slots.end() && found->second.state == SlotState::Ready;
}

void LocalAdNetwork::ShowRewardedAd(std::string_view adUnitId, std::string_view placement,
                                    std::string_view customData) {
    // The event is delivered after this call has returned, so it needs its own copy of the id, not
    // a view of the caller's text.
    const std::string unit(adUnitId);
    const auto found = slots.find(adUnitId);
    // A unit still loading fails like an unknown one, but its slot stays and the load goes on.
    if (found == slots.end() || found->second.state != SlotState::Ready) {
        AdInfo info;
        info.adUnitIdentifier = unit;
        FailDisplay(unit, AdErrorCode::FullscreenAdNotReady, "no advert is loaded for this unit", info);
        return;
    }
    // Copied, since erasing the slot below destroys it; the house advert lives in a constant table
    // and can be held by reference.
    AdInfo info = found->second.info;
    info.placement = placement;
    const HouseAdvert& advert = kHouseAdverts[found->second.advert];
    // A shown or failed advert is used up; the next load fetches a fresh one.
    slots.erase(found);
    if (impression) {
        FailDisplay(unit, AdErrorCode::FullscreenAdAlreadyShowing, "another advert is on screen", info);
        return;
    }
    if (!presenter) {
        FailDisplay(unit, AdErrorCode::AdDisplayFailed, "no screen to show the advert on", info);
        return;
    }

    const std::uint64_t id = ++lastImpressionId;
    // Set before Open, so that the card's controls find an impression with their id as soon as the
    // card exists.
    impression = Impression{id, info, settings.advertSeconds, false};
    presenter->Open(AdCard{advert.headline, advert.tagline, settings.advertSeconds, [this, id] { CloseAdvert(id); },
                           [this, id] { ClickAdvert(id); }});
    Post([unit, info](LocalAdNetwork& network) {
        network.Rewarded.OnAdDisplayedEvent.Invoke(unit, info);
        network.Rewarded.OnAdRevenuePaidEvent.Invoke(unit, info);
    });
}

void LocalAdNetwork::Advance() {
    const float seconds = Time::unscaledDeltaTime();
    if (initializeSecondsLeft) {
        *initializeSecondsLeft -= seconds;
        // The test runs after the subtraction, so even a latency of 0 waits for the next Advance.
        if (*initializeSecondsLeft <= 0.0f) {
            Post([](LocalAdNetwork& network) {
                network.OnSdkInitializedEvent.Invoke(SdkConfiguration::Initialized(true));
            });
            initializeSecondsLeft.reset();
        }
    }
    AdvanceLoads(seconds);
    AdvanceImpression(seconds);
}

// The queue may outlive this network. It holds only a weak pointer to `self`, which expires with
// the network, and the event is then skipped.
void LocalAdNetwork::Post(std::function<void(LocalAdNetwork&)> event) {
    MainThreadQueue::Post([network = std::weak_ptr<LocalAdNetwork*>(self), event = std::move(event)] {
        if (const auto alive = network.lock()) event(**alive);
    });
}

void LocalAdNetwork::AdvanceLoads(float seconds) {
    for (auto it = slots.begin(); it != slots.end();) {
        Slot& slot = it->second;
        // Time is taken off loading slots only. With 1.0 s of latency and frames of 0.4 s, 0.6 and
        // 0.2 remain, and the third frame answers the load.
        if (slot.state != SlotState::Loading || (slot.secondsLeft -= seconds) > 0.0f) {
            ++it;
            continue;
        }
        // Copied because erasing the slot below destroys the key. Slots are visited in order of
        // unit id, so loads due in the same frame draw from `random` in that order.
        const std::string unit = it->first;
        if (std::bernoulli_distribution(settings.fillRate)(random)) {
            slot.state = SlotState::Ready;
            slot.advert = nextAdvert;
            slot.info = NewAdInfo(unit, nextAdvert);
            // Adverts take turns over all units, 0, 1, 2, then 0 again; a load without fill does
            // not use up a turn.
            nextAdvert = (nextAdvert + 1) % kHouseAdverts.size();
            Post([unit, info = slot.info](LocalAdNetwork& network) {
                network.Rewarded.OnAdLoadedEvent.Invoke(unit, info);
            });
            ++it;
        } else {
            // Without the erase LoadRewardedAd would find the slot and ignore every further load
            // of this unit.
            it = slots.erase(it);
            Post([unit](LocalAdNetwork& network) {
                network.Rewarded.OnAdLoadFailedEvent.Invoke(unit, AdErrorInfo(AdErrorCode::NoFill, "No fill"));
            });
        }
    }
}

void LocalAdNetwork::AdvanceImpression(float seconds) {
    // After the reward the impression stays, still blocking other shows, until the player closes
    // the card; this check keeps the reward from being posted twice.
    if (!impression || impression->rewarded) return;
    // Held at 0 so the presenter gets exactly 0 on the last step, its sign that the reward is
    // earned.
    impression->secondsLeft = std::max(0.0f, impression->secondsLeft - seconds);
    if (presenter) presenter->ShowCountdown(impression->secondsLeft);
    if (impression->secondsLeft > 0.0f) return;
    impression->rewarded = true;
    Post([info = impression->info](LocalAdNetwork& network) {
        network.Rewarded.OnAdReceivedRewardEvent.Invoke(info.adUnitIdentifier, AdReward{.label = "reward", .amount = 1},
                                                        info);
    });
}

void LocalAdNetwork::CloseAdvert(std::uint64_t impressionId) {
    // A control of an earlier card carries an older id: after a second show the impression has id
    // 2, and a late tap carrying 1 does nothing.
    if (!impression || impression->id != impressionId) return;
    const AdInfo info = impression->info;
    // Cleared before the presenter closes, so a second tap finds nothing to close. An advert
    // closed early also leaves the countdown here, so no reward follows.
    impression.reset();
    if (presenter) presenter->Close();
    Post([info](LocalAdNetwork& network) { network.Rewarded.OnAdHiddenEvent.Invoke(info.adUnitIdentifier, info); });
}

void LocalAdNetwork::ClickAdvert(std::uint64_t impressionId) {
    if (!impression || impression->id != impressionId) return;
    Post([info = impression->info](LocalAdNetwork& network) {
        network.Rewarded.OnAdClickedEvent.Invoke(info.adUnitIdentifier, info);
    });
}

void LocalAdNetwork::FailDisplay(const std::string& adUnitId, AdErrorCode code, std::string message, AdInfo info) {
    Post([adUnitId, code, message = std::move(message), info](LocalAdNetwork& network) {
        network.Rewarded.OnAdDisplayFailedEvent.Invoke(adUnitId, AdErrorInfo(code, message), info);
    });
}

// `placement` stays empty until a show names one. Creative ids count from 1, so advert 0 is
// "house-1".
AdInfo LocalAdNetwork::NewAdInfo(const std::string& adUnitId, std::size_t advert) const {
    AdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.networkName = kNetworkName;
    info.networkPlacement = adUnitId;
    info.creativeIdentifier = fmt::format("house-{}", advert + 1);
    info.revenue = settings.revenuePerImpression;
    info.revenuePrecision = "publisher_defined";
    return info;
}
