#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/device/LocalClock.h"
#include "platform/device/UrlOpener.h"
#include "platform/replay/PlayLog.h"

class AdPresenter;
class AdSdk;
class EngineSystem;
class HttpGetter;
class InputSource;
class PlayfabClient;
class ReplayAdSdk;
class ReplayPlayfabClient;

/// Where a replay first did something the recording did not.
struct ReplayDivergence {
    std::int64_t frame = 0;
    std::string what;
};

/// Plays a play log back in place of the outside: frame n gets the recorded length, input and screen, every reply
/// reaches the game in the frame the recording took it (through the main-thread queue, as the live services' do),
/// and every question the game asks the outside (is an advert ready, what time is it) gets the recorded answer. The
/// game itself runs as it always does, so an unchanged build plays the session again exactly; where it does
/// something the recording did not (another call, another question, bodies elsewhere at a checkpoint) the first such
/// place is kept as the divergence. Make it before the engine and let it outlive it.
class PlayReplayer {
public:
    explicit PlayReplayer(PlayLog log);
    PlayReplayer(const PlayReplayer&) = delete;
    PlayReplayer& operator=(const PlayReplayer&) = delete;
    /// Puts back the backend client, web getter, clock and opener it stood in for.
    ~PlayReplayer();

    const PlayLog& log() const { return played; }
    std::int64_t frameCount() const { return played.frameCount(); }
    /// The unscaled length of frame `frame` (from 1).
    float FrameSeconds(std::int64_t frame) const { return played.frames[static_cast<std::size_t>(frame)].seconds; }

    /// The system to add to the engine first: it starts each frame as the recording's started and checks it at its end.
    std::unique_ptr<EngineSystem> FrameDriver();
    /// The recorded input. A window's own source may come along: it is polled for the window's close and its input
    /// is dropped.
    std::unique_ptr<InputSource> Input(std::unique_ptr<InputSource> window = nullptr);
    /// The engine's ad SDK, putting its card up through `presenter` as the recording's network did.
    std::unique_ptr<AdSdk> Adverts(std::unique_ptr<AdPresenter> presenter);
    /// Call right before the scenes are built: sets the recorded screen, and stands in for the backend client, the
    /// web getter, the wall clock and the link opener.
    void StartReplacing();

    /// The first place where the replay left the recording, if it did.
    const std::optional<ReplayDivergence>& divergence() const { return firstDivergence; }

    // For the stand-ins.
    /// The recorded answer to what the game asks now (`asked` says what, for the divergence): the next entry of its
    /// kind when the recording took it in this frame; otherwise none, and the divergence is noted.
    template <class Entry>
    std::optional<Entry> Answer(std::string_view asked);
    void NoteDivergence(std::string what);
    void AdvertsGone(const ReplayAdSdk& adverts);

private:
    template <class Entry>
    using Timeline = std::deque<std::pair<std::int64_t, Entry>>;

    void BeginFrame();
    void EndFrame();
    void Deliver(const PlayEntry& entry);
    void DeliverLinkFailure(const LinkFailureEntry& failure);
    template <class Entry>
    void DropUnanswered(std::int64_t frame, std::string_view what);

    PlayLog played;
    std::tuple<Timeline<BackendCallEntry>, Timeline<WebGetEntry>, Timeline<AdReadyEntry>, Timeline<AdShowEntry>,
               Timeline<AdCloseEntry>, Timeline<ClockEntry>, Timeline<LinkOpenEntry>>
        answers;
    std::optional<ReplayDivergence> firstDivergence;

    std::unique_ptr<ReplayPlayfabClient> backend;
    std::unique_ptr<HttpGetter> web;
    ReplayAdSdk* adverts = nullptr;  // owned by the engine
    bool replacing = false;
    PlayfabClient* backendBefore = nullptr;
    HttpGetter* webBefore = nullptr;
    LocalClock::Source clockBefore;
    UrlOpener::Opener openerBefore;
    std::int64_t lastClockMs = 0;
    std::uint32_t linksOpened = 0;
    std::map<std::uint32_t, UrlOpener::LateFailure> linksStarted;
};
