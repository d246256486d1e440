/*
 * Plays the game's adverts from recorded entries, with no network behind them. What the game asks
 * or does is matched through the replayer's Answer, which yields the recorded entry or notes a
 * divergence. The events come separately, through Deliver, so showing or closing the card raises
 * none itself. The optional countdown links the show, the per-frame Advance and the close: it
 * holds a value from the show until the close.
 */
#include "platform/replay/ReplayAdSdk.h"

#include <algorithm>

#include "platform/adsdk/AdPresenter.h"
#include "platform/core/Time.h"
#include "platform/replay/PlayReplayer.h"

ReplayAdSdk::ReplayAdSdk(PlayReplayer& replayer, std::unique_ptr<AdPresenter> presenter)
    : replayer(replayer), presenter(std::move(presenter)) {}

// The replayer keeps a plain pointer to this object, so it has to hear that the object is going,
// and it must still be alive at this point.
ReplayAdSdk::~ReplayAdSdk() { replayer.AdvertsGone(*this); }

bool ReplayAdSdk::IsRewardedAdReady(std::string_view) const {
    const std::optional<AdReadyEntry> ready = replayer.Answer<AdReadyEntry>("asked whether an advert is ready");
    // With no recorded answer the game is told that no advert is ready.
    return ready && ready->ready;
}

void ReplayAdSdk::ShowRewardedAd(std::string_view, std::string_view, std::string_view) {
    const std::optional<AdShowEntry> shown = replayer.Answer<AdShowEntry>("showed an advert");
    // The entry is taken before the other checks, so a show that opened no card still uses up its
    // place in the recording.
    if (!shown || !shown->opened || !presenter) return;
    cardSecondsLeft = shown->seconds;
    // A tap on the advert itself only sends the click event, which the recording holds.
    presenter->Open(AdCard{shown->headline, shown->tagline, shown->seconds, [this] { CloseCard(); }, [] {}});
}

void ReplayAdSdk::Advance() {
    // As the local network does: once the countdown is over the card waits for its close without being told again.
    if (!cardSecondsLeft || *cardSecondsLeft <= 0.0f) return;
    // Held at zero: with 0.05 seconds left and a frame of 0.1, the presenter is told 0 once, and
    // later frames return above. The value stays set at zero, so CloseCard still knows that a card
    // is up.
    cardSecondsLeft = std::max(0.0f, *cardSecondsLeft - Time::unscaledDeltaTime());
    if (presenter) presenter->ShowCountdown(*cardSecondsLeft);
}

void ReplayAdSdk::CloseCard() {
    // A second close finds no countdown and returns without taking another recorded close.
    if (!cardSecondsLeft) return;
    cardSecondsLeft.reset();
    if (replayer.Answer<AdCloseEntry>("closed the advert card") && presenter) presenter->Close();
}

void ReplayAdSdk::Deliver(const AdEventEntry& event) {
    // Each case passes on just the fields that RecordingAdSdk fills for that kind, so a new kind
    // needs a case here and a handler there.
    switch (event.kind) {
        case AdEventKind::SdkInitialized:
            OnSdkInitializedEvent.Invoke(event.sdk);
            break;
        case AdEventKind::Loaded:
            Rewarded.OnAdLoadedEvent.Invoke(event.adUnit, event.info);
            break;
        case AdEventKind::LoadFailed:
            Rewarded.OnAdLoadFailedEvent.Invoke(event.adUnit, event.error);
            break;
        case AdEventKind::Displayed:
            Rewarded.OnAdDisplayedEvent.Invoke(event.adUnit, event.info);
            break;
        case AdEventKind::Clicked:
            Rewarded.OnAdClickedEvent.Invoke(event.adUnit, event.info);
            break;
        case AdEventKind::RevenuePaid:
            Rewarded.OnAdRevenuePaidEvent.Invoke(event.adUnit, event.info);
            break;
        case AdEventKind::Hidden:
            Rewarded.OnAdHiddenEvent.Invoke(event.adUnit, event.info);
            break;
        case AdEventKind::DisplayFailed:
            Rewarded.OnAdDisplayFailedEvent.Invoke(event.adUnit, event.error, event.info);
            break;
        case AdEventKind::ReceivedReward:
            Rewarded.OnAdReceivedRewardEvent.Invoke(event.adUnit, event.reward, event.info);
            break;
    }
}
