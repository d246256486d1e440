/*
 * Sits between the game and its live input, ads, backend, web, clock and link opener, and notes
 * what passes as entries of the play log. The wrappers pass calls on and hand entries to Record,
 * which first brings the writer's frame count up to the engine's, so an entry lands in the frame
 * it belongs to. StartWatching writes the header and swaps the global seams, keeping what was
 * there for the destructor to put back. Web requests and opened links are numbered from 0, so that
 * a late answer can name the call it belongs to.
 */
#include "platform/replay/PlayRecorder.h"

#include <utility>
#include <vector>

#include "platform/adsdk/AdPresenter.h"
#include "platform/adsdk/AdSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/device/HttpClient.h"
#include "platform/input/InputSource.h"
#include "platform/replay/BodyHash.h"
#include "platform/replay/PlayLogWriter.h"
#include "platform/replay/RecordingAdSdk.h"
#include "platform/replay/RecordingPlayfabClient.h"

namespace {

// The count is taken as it stands, so TimePoint has to count milliseconds, the unit from which the
// replayer rebuilds it.
std::int64_t MillisecondsOf(LocalClock::TimePoint time) { return time.time_since_epoch().count(); }

class FrameMarker final : public EngineSystem {
public:
    explicit FrameMarker(PlayRecorder& recorder) : recorder(recorder) {}

    // Every frame is marked, also the ones in which nothing else is noted.
    void SampleInput() override { recorder.MarkFrames(); }
    // The renderer has set this frame's size by now; the interface and the camera read it from here on.
    void Simulate() override { recorder.NoteScreen(); }
    // With 60 frames between checkpoints, frames 120 and 180 get a hash and 121 does not. The
    // replayer compares in its own Render, so both hash the bodies at the same stage of a frame.
    void Render() override {
        if (Time::frameCount() % PlayRecorder::kFramesPerCheckpoint == 0 && Engine::Exists()) {
            recorder.Record(CheckpointEntry{HashBodies(Engine::Current().scene())});
        }
    }

private:
    PlayRecorder& recorder;
};

class WatchedInput final : public InputSource {
public:
    WatchedInput(std::unique_ptr<InputSource> live, PlayRecorder& recorder)
        : live(std::move(live)), recorder(recorder) {}

    void Poll(std::vector<InputEvent>& events) override {
        // Poll adds to what the list already holds. With two events before and five after, only
        // those at 2, 3 and 4 are this source's and get noted.
        const std::size_t before = events.size();
        live->Poll(events);
        for (std::size_t i = before; i < events.size(); ++i) recorder.Record(InputEntry{events[i]});
    }

private:
    std::unique_ptr<InputSource> live;
    PlayRecorder& recorder;
};

class WatchedPresenter final : public AdPresenter {
public:
    WatchedPresenter(std::unique_ptr<AdPresenter> live, PlayRecorder& recorder)
        : live(std::move(live)), recorder(recorder) {}

    void Open(const AdCard& card) override {
        recorder.CardOpened(AdShowEntry{true, card.headline, card.tagline, card.durationSeconds});
        live->Open(card);
    }
    void ShowCountdown(float secondsLeft) override { live->ShowCountdown(secondsLeft); }
    void Close() override {
        recorder.Record(AdCloseEntry{});
        live->Close();
    }

private:
    std::unique_ptr<AdPresenter> live;
    PlayRecorder& recorder;
};

class WatchedWeb final : public HttpGetter {
public:
    WatchedWeb(HttpGetter* below, PlayRecorder& recorder) : below(below), recorder(recorder) {}

    void Get(std::string_view url, std::chrono::milliseconds timeout, Callback done) override {
        const std::uint32_t index = requestsMade++;
        recorder.Record(WebGetEntry{std::string(url)});
        // The HttpClient is made with the other systems, after the recording starts watching.
        HttpGetter* live = below ? below : HttpClient::Current();
        if (!live) return;
        PlayRecorder* notes = &recorder;
        // Holds the recorder and the index, not this getter, so the recorder has to be there when
        // the reply comes. The reply is noted before `done` runs, so whatever the game does in
        // answer follows it in the log.
        live->Get(url, timeout, [notes, index, done = std::move(done)](const Result<HttpResponse>& result) {
            if (result) {
                notes->Record(WebReplyEntry{index, true, result->status, result->body});
            } else {
                notes->Record(WebReplyEntry{index, false, result.error().code, result.error().message});
            }
            if (done) done(result);
        });
    }

private:
    HttpGetter* below;
    PlayRecorder& recorder;
    std::uint32_t requestsMade = 0;
};

}  // namespace

PlayRecorder::PlayRecorder(std::unique_ptr<PlayLogWriter> writer) : writer(std::move(writer)) {}

PlayRecorder::~PlayRecorder() {
    if (!watching) return;
    LocalClock::SetSource(std::move(clockBefore));
    UrlOpener::SetOpener(std::move(openerBefore));
    if (HttpGetter::Current() == web.get()) HttpGetter::Install(webBefore);
    if (backend && PlayfabClient::Current() == backend.get()) PlayfabClient::Install(&backend->liveClient());
}

std::unique_ptr<EngineSystem> PlayRecorder::FrameMarks() { return std::make_unique<FrameMarker>(*this); }

std::unique_ptr<InputSource> PlayRecorder::Watch(std::unique_ptr<InputSource> live) {
    return std::make_unique<WatchedInput>(std::move(live), *this);
}

std::unique_ptr<AdPresenter> PlayRecorder::Watch(std::unique_ptr<AdPresenter> live) {
    return std::make_unique<WatchedPresenter>(std::move(live), *this);
}

std::unique_ptr<AdSdk> PlayRecorder::Watch(std::unique_ptr<AdSdk> live) {
    return std::make_unique<RecordingAdSdk>(std::move(live), *this);
}

void PlayRecorder::StartWatching(const nlohmann::json& run, std::string_view gameVersion) {
    if (watching) return;
    watching = true;
    // First, because the writer drops entries that come before its header.
    writer->WriteHeader(gameVersion, run);
    NoteScreen();
    if (PlayfabClient* live = PlayfabClient::Current()) {
        backend = std::make_unique<RecordingPlayfabClient>(*live, *this);
        PlayfabClient::Install(backend.get());
    }
    webBefore = HttpGetter::Install(nullptr);
    web = std::make_unique<WatchedWeb>(webBefore, *this);
    HttpGetter::Install(web.get());
    clockBefore = LocalClock::SetSource([this] {
        const LocalClock::TimePoint now = clockBefore ? clockBefore() : LocalClock::DeviceNow();
        Record(ClockEntry{MillisecondsOf(now)});
        return now;
    });
    openerBefore = UrlOpener::SetOpener([this](const std::string& address, UrlOpener::LateFailure failedLater) {
        // Counted for failed attempts too, as in the replayer, so the numbers agree.
        const std::uint32_t index = linksOpened++;
        UrlOpener::LateFailure watched = [this, index, failedLater = std::move(failedLater)](const Error& error) {
            Record(LinkFailureEntry{index, error.code, error.message});
            if (failedLater) failedLater(error);
        };
        const Status opened =
            openerBefore ? openerBefore(address, std::move(watched)) : UrlOpener::Launch(address, std::move(watched));
        Record(opened ? LinkOpenEntry{} : LinkOpenEntry{false, opened.error().code, opened.error().message});
        return opened;
    });
}

// The first call in a frame brings the writer up to the engine's count and later ones find nothing
// to add. With the writer at 4 and the engine at 5, one frame is begun. If several are missing,
// all get the current frame's length.
void PlayRecorder::MarkFrames() {
    if (!watching) return;
    while (writer->frames() < Time::frameCount()) writer->BeginFrame(Time::unscaledDeltaTime());
}

void PlayRecorder::Record(const PlayEntry& entry) {
    if (finished) return;
    MarkFrames();
    writer->Write(entry);
}

void PlayRecorder::NoteScreen() {
    const ScreenEntry now{Screen::width(), Screen::height()};
    if (screen && screen->width == now.width && screen->height == now.height) return;
    screen = now;
    Record(now);
}

// Kept only between BeginAdvertShow and EndAdvertShow, while cardShown holds a value; a card
// opened at another time is not noted.
void PlayRecorder::CardOpened(AdShowEntry card) {
    if (cardShown) cardShown = std::move(card);
}

// The last frames are marked before the writer finishes, so the end record counts them. A second
// call writes nothing and returns success.
Status PlayRecorder::Finish(const nlohmann::json& end) {
    if (finished) return {};
    MarkFrames();
    finished = true;
    return writer->Finish(end);
}
