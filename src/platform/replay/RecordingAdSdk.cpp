/*
 * Sits between the game and a live ad SDK, writing what passes to the recorder. Calls run inward:
 * the live SDK is asked first, and its answer or the outcome of a show is recorded before the game
 * gets control back. Events run outward: the constructor subscribes to the live SDK, and each
 * handler records an entry and then raises the matching event on this object, which is where the
 * game listens.
 */
#include "platform/replay/RecordingAdSdk.h"

#include "platform/replay/PlayRecorder.h"

RecordingAdSdk::RecordingAdSdk(std::unique_ptr<AdSdk> live, PlayRecorder& recorder)
    : live(std::move(live)), recorder(recorder) {
    // Subscribing here means that nothing the live SDK sends after construction is missed. The
    // handlers capture this, so the object must stay where it was built for as long as the live
    // SDK can send.
    ForwardEvents();
}

bool RecordingAdSdk::IsRewardedAdReady(std::string_view adUnitId) const {
    const bool ready = live->IsRewardedAdReady(adUnitId);
    // A false answer is recorded too: a replay takes one entry for each question, so an unrecorded
    // one would show up there as a divergence.
    recorder.Record(AdReadyEntry{ready});
    return ready;
}

void RecordingAdSdk::ShowRewardedAd(std::string_view adUnitId, std::string_view placement,
                                    std::string_view customData) {
    // The live call is bracketed so that the recorder can tell what it did about the card. The
    // show entry is written after the live call returns, so an event sent from inside that call
    // lands in the recorder ahead of it.
    recorder.BeginAdvertShow();
    live->ShowRewardedAd(adUnitId, placement, customData);
    recorder.Record(recorder.EndAdvertShow());
}

void RecordingAdSdk::ForwardEvents() {
    // Each event is noted before the game hears it, in the frame the live SDK sends it.
    const auto note = [](AdEventKind kind, const std::string& unit, const AdInfo& info) {
        AdEventEntry event;
        event.kind = kind;
        event.adUnit = unit;
        event.info = info;
        return event;
    };
    live->OnSdkInitializedEvent.Add(
        [this](const SdkConfiguration& configuration) {
            AdEventEntry event;
            event.kind = AdEventKind::SdkInitialized;
            event.sdk = configuration;
            recorder.Record(event);
            OnSdkInitializedEvent.Invoke(configuration);
        },
        this);
    RewardedAdEvents& events = live->Rewarded;
    // The handler outlives this function, so it copies note and kind; ownEvent may be held by
    // reference because it is a member of this object.
    const auto forward = [this, note](auto& liveEvent, auto& ownEvent, AdEventKind kind) {
        liveEvent.Add(
            [this, note, &ownEvent, kind](const std::string& unit, const AdInfo& info) {
                recorder.Record(note(kind, unit, info));
                ownEvent.Invoke(unit, info);
            },
            this);
    };
    forward(events.OnAdLoadedEvent, Rewarded.OnAdLoadedEvent, AdEventKind::Loaded);
    forward(events.OnAdDisplayedEvent, Rewarded.OnAdDisplayedEvent, AdEventKind::Displayed);
    forward(events.OnAdClickedEvent, Rewarded.OnAdClickedEvent, AdEventKind::Clicked);
    forward(events.OnAdRevenuePaidEvent, Rewarded.OnAdRevenuePaidEvent, AdEventKind::RevenuePaid);
    forward(events.OnAdHiddenEvent, Rewarded.OnAdHiddenEvent, AdEventKind::Hidden);
    events.OnAdLoadFailedEvent.Add(
        [this](const std::string& unit, const AdErrorInfo& error) {
            AdEventEntry event;
            event.kind = AdEventKind::LoadFailed;
            event.adUnit = unit;
            event.error = error;
            recorder.Record(event);
            Rewarded.OnAdLoadFailedEvent.Invoke(unit, error);
        },
        this);
    events.OnAdDisplayFailedEvent.Add(
        [this, note](const std::string& unit, const AdErrorInfo& error, const AdInfo& info) {
            // The two events with more than a unit and an info start from note and add their extra
            // field before recording.
            AdEventEntry event = note(AdEventKind::DisplayFailed, unit, info);
            event.error = error;
            recorder.Record(event);
            Rewarded.OnAdDisplayFailedEvent.Invoke(unit, error, info);
        },
        this);
    events.OnAdReceivedRewardEvent.Add(
        [this, note](const std::string& unit, const AdReward& reward, const AdInfo& info) {
            AdEventEntry event = note(AdEventKind::ReceivedReward, unit, info);
            event.reward = reward;
            recorder.Record(event);
            Rewarded.OnAdReceivedRewardEvent.Invoke(unit, reward, info);
        },
        this);
}
