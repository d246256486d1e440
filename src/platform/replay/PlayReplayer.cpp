#include "platform/replay/PlayReplayer.h"

#include <cerrno>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "platform/adsdk/AdPresenter.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/device/HttpGetter.h"
#include "platform/device/MainThreadQueue.h"
#include "platform/input/InputSource.h"
#include "platform/playfab/PlayfabClient.h"
#include "platform/replay/BodyHash.h"
#include "platform/replay/ReplayAdSdk.h"
#include "platform/replay/ReplayPlayfabClient.h"

namespace {

std::int64_t CurrentFrame() { return Time::frameCount(); }

class FrameDriver final : public EngineSystem {
public:
    FrameDriver(std::function<void()> begin, std::function<void()> end)
        : begin(std::move(begin)), end(std::move(end)) {}
    void SampleInput() override { begin(); }
    void Render() override { end(); }

private:
    std::function<void()> begin;
    std::function<void()> end;
};

class RecordedInput final : public InputSource {
public:
    RecordedInput(const PlayLog& log, std::unique_ptr<InputSource> window) : log(log), window(std::move(window)) {}

    // The live window is still polled, but into a list of its own that is thrown away, so real
    // input cannot mix with the recorded. Past the end of the log there is no input at all.
    void Poll(std::vector<InputEvent>& events) override {
        if (window) {
            dropped.clear();
            window->Poll(dropped);
        }
        const std::int64_t frame = CurrentFrame();
        if (frame < 0 || frame >= static_cast<std::int64_t>(log.frames.size())) return;
        for (const PlayEntry& entry : log.frames[static_cast<std::size_t>(frame)].entries) {
            if (const auto* input = std::get_if<InputEntry>(&entry)) events.push_back(input->event);
        }
    }

private:
    const PlayLog& log;
    std::unique_ptr<InputSource> window;
    std::vector<InputEvent> dropped;
};

class RecordedWeb final : public HttpGetter {
public:
    explicit RecordedWeb(PlayReplayer& replayer) : replayer(replayer) {}

    void Get(std::string_view url, std::chrono::milliseconds, Callback done) override {
        const std::uint32_t index = requestsMade++;
        if (const std::optional<WebGetEntry> recorded = replayer.Answer<WebGetEntry>("asked for a web page")) {
            // A different address is noted, but the request stays open and gets the recorded
            // reply, since replies are matched by number and not by address.
            if (recorded->url != url) {
                replayer.NoteDivergence(
                    fmt::format("web request {} asked for {}, the recording's for {}", index, url, recorded->url));
            }
        }
        open.emplace(index, std::move(done));
    }

    void Deliver(const WebReplyEntry& reply) {
        const auto found = open.find(reply.request);
        if (found == open.end()) {
            replayer.NoteDivergence(
                fmt::format("the recording's answer to web request {} has no request to answer", reply.request));
            return;
        }
        // Taken out of the map before it is called: the callback may call Get, which adds to the
        // map, and a second reply to the same number then counts as a divergence.
        const Callback done = std::move(found->second);
        open.erase(found);
        if (!done) return;
        if (reply.answered) {
            done(HttpResponse{reply.status, reply.text});
        } else {
            done(Fail(reply.status, reply.text));
        }
    }

private:
    PlayReplayer& replayer;
    std::uint32_t requestsMade = 0;
    std::map<std::uint32_t, Callback> open;
};

// What each kind of question the game asks the outside is called when the replay and the recording disagree about
// it; the other kinds of entry are no answers.
template <class Entry>
constexpr const char* kAsked = "";
// Kinds with a phrase are queued by the constructor. A new one also needs an instantiation of
// Answer below and a DropUnanswered call in EndFrame, or its unused answers would stay at the
// front of the queue.
template <>
constexpr const char* kAsked<BackendCallEntry> = "made a backend call";
template <>
constexpr const char* kAsked<WebGetEntry> = "asked for a web page";
template <>
constexpr const char* kAsked<AdReadyEntry> = "asked whether an advert is ready";
template <>
constexpr const char* kAsked<AdShowEntry> = "showed an advert";
template <>
constexpr const char* kAsked<AdCloseEntry> = "closed the advert card";
template <>
constexpr const char* kAsked<ClockEntry> = "read the wall clock";
template <>
constexpr const char* kAsked<LinkOpenEntry> = "opened a link";

}  // namespace

// Frames are visited in order, so each timeline is sorted by frame, which Answer and
// DropUnanswered rely on when they look at the front alone. The queues hold copies; `played` stays
// whole for the input, the deliveries and the checkpoints.
PlayReplayer::PlayReplayer(PlayLog log) : played(std::move(log)) {
    for (std::size_t frame = 0; frame < played.frames.size(); ++frame) {
        for (const PlayEntry& entry : played.frames[frame].entries) {
            std::visit(
                [this, frame](const auto& answer) {
                    using Entry = std::decay_t<decltype(answer)>;
                    if constexpr (kAsked<Entry>[0] != '\0') {
                        std::get<Timeline<Entry>>(answers).emplace_back(static_cast<std::int64_t>(frame), answer);
                    }
                },
                entry);
        }
    }
}

PlayReplayer::~PlayReplayer() {
    if (!replacing) return;
    LocalClock::SetSource(std::move(clockBefore));
    UrlOpener::SetOpener(std::move(openerBefore));
    if (HttpGetter::Current() == web.get()) HttpGetter::Install(webBefore);
    if (PlayfabClient::Current() == backend.get()) PlayfabClient::Install(backendBefore);
}

std::unique_ptr<EngineSystem> PlayReplayer::FrameDriver() {
    // The leading :: picks the class; inside this member the plain name means the method itself.
    return std::make_unique<::FrameDriver>([this] { BeginFrame(); }, [this] { EndFrame(); });
}

std::unique_ptr<InputSource> PlayReplayer::Input(std::unique_ptr<InputSource> window) {
    return std::make_unique<RecordedInput>(played, std::move(window));
}

std::unique_ptr<AdSdk> PlayReplayer::Adverts(std::unique_ptr<AdPresenter> presenter) {
    auto made = std::make_unique<ReplayAdSdk>(*this, std::move(presenter));
    adverts = made.get();
    return made;
}

void PlayReplayer::AdvertsGone(const ReplayAdSdk& gone) {
    // If a second SDK has been made meanwhile, the end of the first must not clear the pointer to
    // the second.
    if (adverts == &gone) adverts = nullptr;
}

void PlayReplayer::StartReplacing() {
    // Needs at least the slot for the time before the first frame, which the reader adds to each
    // log it returns.
    for (const PlayEntry& entry : played.frames.front().entries) {
        if (const auto* screen = std::get_if<ScreenEntry>(&entry)) Screen::SetSize(screen->width, screen->height);
    }
    if (replacing) return;
    replacing = true;
    backend = std::make_unique<ReplayPlayfabClient>(*this);
    backendBefore = PlayfabClient::Current();
    PlayfabClient::Install(backend.get());
    web = std::make_unique<RecordedWeb>(*this);
    webBefore = HttpGetter::Install(web.get());
    clockBefore = LocalClock::SetSource([this] {
        // Without a recorded reading the last one is given again, so the game's clock stands still
        // rather than jump to the device's time.
        if (const std::optional<ClockEntry> read = Answer<ClockEntry>(kAsked<ClockEntry>)) lastClockMs = read->localMs;
        return LocalClock::TimePoint(std::chrono::milliseconds(lastClockMs));
    });
    openerBefore = UrlOpener::SetOpener([this](const std::string&, UrlOpener::LateFailure failedLater) -> Status {
        // No link is really opened. The number counts refused attempts too, as the recorder's
        // does, and only a link that started is kept, for a LinkFailureEntry to find.
        const std::uint32_t index = linksOpened++;
        const std::optional<LinkOpenEntry> opened = Answer<LinkOpenEntry>(kAsked<LinkOpenEntry>);
        if (!opened) return Fail(EIO, "the recording opened no link here");
        if (!opened->started) return Fail(opened->code, opened->message);
        linksStarted.emplace(index, std::move(failedLater));
        return {};
    });
}

// Only the front of the queue is looked at. With the next answer recorded for frame 12, a question
// in frame 11 gets nothing and the answer stays; one in frame 12 takes it. Callers have to cope
// with nullopt.
template <class Entry>
std::optional<Entry> PlayReplayer::Answer(std::string_view asked) {
    Timeline<Entry>& timeline = std::get<Timeline<Entry>>(answers);
    const std::int64_t frame = CurrentFrame();
    if (timeline.empty() || timeline.front().first != frame) {
        NoteDivergence(timeline.empty() ? fmt::format("the replay {}, which the recording never did again", asked)
                                        : fmt::format("the replay {}, which the recording did next in frame {}", asked,
                                                      timeline.front().first));
        return std::nullopt;
    }
    Entry answer = std::move(timeline.front().second);
    timeline.pop_front();
    return answer;
}

// The template's body is in this source file, so the types that other files ask for have to be
// instantiated here for them to link.
template std::optional<BackendCallEntry> PlayReplayer::Answer(std::string_view);
template std::optional<WebGetEntry> PlayReplayer::Answer(std::string_view);
template std::optional<AdReadyEntry> PlayReplayer::Answer(std::string_view);
template std::optional<AdShowEntry> PlayReplayer::Answer(std::string_view);
template std::optional<AdCloseEntry> PlayReplayer::Answer(std::string_view);
template std::optional<ClockEntry> PlayReplayer::Answer(std::string_view);
template std::optional<LinkOpenEntry> PlayReplayer::Answer(std::string_view);

// Later differences tend to follow from the first, so they are neither kept nor logged.
void PlayReplayer::NoteDivergence(std::string what) {
    if (firstDivergence) return;
    firstDivergence = ReplayDivergence{CurrentFrame(), std::move(what)};
    Log::Warn("the replay left the recording in frame {}: {}", firstDivergence->frame, firstDivergence->what);
}

void PlayReplayer::BeginFrame() {
    const std::int64_t frame = CurrentFrame();
    // Frame 0 is left out: StartReplacing sets its screen size. The upper bound is inclusive
    // because the slot for frame 0 shifts the others up by one.
    if (frame < 1 || frame > frameCount()) return;
    const std::vector<PlayEntry>& entries = played.frames[static_cast<std::size_t>(frame)].entries;
    MainThreadQueue* queue = MainThreadQueue::Current();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const PlayEntry& entry = entries[index];
        if (const auto* screen = std::get_if<ScreenEntry>(&entry)) {
            Screen::SetSize(screen->width, screen->height);
            continue;
        }
        const bool delivered =
            std::holds_alternative<BackendReplyEntry>(entry) || std::holds_alternative<WebReplyEntry>(entry) ||
            std::holds_alternative<AdEventEntry>(entry) || std::holds_alternative<LinkFailureEntry>(entry);
        if (!delivered) continue;
        // The live services' replies wait in the main-thread queue for its turn in the frame; these do too.
        if (queue) {
            // The task keeps a reference into `played`, which is not changed after construction,
            // so the replayer has to outlive the tasks still queued.
            MainThreadQueue::Post([this, &entry] { Deliver(entry); });
        } else {
            Deliver(entry);
        }
    }
}

// Takes leftovers from earlier frames too: with answers for frames 0, 1 and 5 waiting, the end of
// frame 1 drops the first two. A stale answer left at the front would block the later ones of its
// type.
template <class Entry>
void PlayReplayer::DropUnanswered(std::int64_t frame, std::string_view what) {
    Timeline<Entry>& timeline = std::get<Timeline<Entry>>(answers);
    while (!timeline.empty() && timeline.front().first <= frame) {
        NoteDivergence(fmt::format("the recording {} in frame {}, the replay did not", what, timeline.front().first));
        timeline.pop_front();
    }
}

void PlayReplayer::EndFrame() {
    const std::int64_t frame = CurrentFrame();
    if (frame < 1 || frame > frameCount()) return;
    for (const PlayEntry& entry : played.frames[static_cast<std::size_t>(frame)].entries) {
        const auto* checkpoint = std::get_if<CheckpointEntry>(&entry);
        if (checkpoint && Engine::Exists() && HashBodies(Engine::Current().scene()) != checkpoint->bodies) {
            NoteDivergence("the bodies are not where the recording had them");
        }
    }
    // Has to come after the frame's last question, since an answer dropped here can no longer be
    // taken.
    DropUnanswered<BackendCallEntry>(frame, kAsked<BackendCallEntry>);
    DropUnanswered<WebGetEntry>(frame, kAsked<WebGetEntry>);
    DropUnanswered<AdReadyEntry>(frame, kAsked<AdReadyEntry>);
    DropUnanswered<AdShowEntry>(frame, kAsked<AdShowEntry>);
    DropUnanswered<AdCloseEntry>(frame, kAsked<AdCloseEntry>);
    DropUnanswered<ClockEntry>(frame, kAsked<ClockEntry>);
    DropUnanswered<LinkOpenEntry>(frame, kAsked<LinkOpenEntry>);
}

void PlayReplayer::Deliver(const PlayEntry& entry) {
    if (const auto* reply = std::get_if<BackendReplyEntry>(&entry)) {
        if (backend) backend->Deliver(*reply);
    } else if (const auto* page = std::get_if<WebReplyEntry>(&entry)) {
        // The cast holds because StartReplacing makes `web` a RecordedWeb.
        if (web) static_cast<RecordedWeb&>(*web).Deliver(*page);
    } else if (const auto* event = std::get_if<AdEventEntry>(&entry)) {
        if (adverts) adverts->Deliver(*event);
    } else if (const auto* failure = std::get_if<LinkFailureEntry>(&entry)) {
        DeliverLinkFailure(*failure);
    }
}

void PlayReplayer::DeliverLinkFailure(const LinkFailureEntry& failure) {
    const auto found = linksStarted.find(failure.open);
    if (found == linksStarted.end()) {
        NoteDivergence(fmt::format("the recording's failure to open link {} has no link to fail", failure.open));
        return;
    }
    // Moved out and erased before the call, so the callback may open another link without
    // disturbing this entry, and a link can fail only once.
    const UrlOpener::LateFailure failedLater = std::move(found->second);
    linksStarted.erase(found);
    Log::Warn("{}", failure.message);
    if (failedLater) failedLater(Fail(failure.code, failure.message));
}
