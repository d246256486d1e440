#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "platform/device/LocalClock.h"
#include "platform/device/UrlOpener.h"
#include "platform/replay/PlayLog.h"

class AdPresenter;
class AdSdk;
class EngineSystem;
class HttpGetter;
class InputSource;
class PlayLogWriter;
class PlayfabClient;
class RecordingPlayfabClient;

/// Records a play session into a play log while the game plays it: per frame its length and its input, and every
/// answer from outside in the frame the main thread took it. It watches the seams through which the outside reaches
/// the game: the input source, the ad SDK and its card, the backend client, the web getter, the wall clock and the
/// link opener, passing everything through unchanged. Make it before the engine and let it outlive it.
class PlayRecorder {
public:
    /// Every second of play the log also holds the bodies' hash, for a replay to say where it left the recording.
    static constexpr int kFramesPerCheckpoint = 60;

    explicit PlayRecorder(std::unique_ptr<PlayLogWriter> writer);
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;
    /// Puts back the backend client, web getter, clock and opener it stood in front of.
    ~PlayRecorder();

    /// The system to add to the engine first: it marks each frame, notes a resized screen and the checkpoints.
    std::unique_ptr<EngineSystem> FrameMarks();
    std::unique_ptr<InputSource> Watch(std::unique_ptr<InputSource> live);
    /// The ad network's card; give it to the network before the network itself goes through Watch.
    std::unique_ptr<AdPresenter> Watch(std::unique_ptr<AdPresenter> live);
    /// The engine's ad SDK in place of `live`.
    std::unique_ptr<AdSdk> Watch(std::unique_ptr<AdSdk> live);
    /// Call right before the scenes are built: writes the log's header (`run`, what shaped the run, and the version
    /// of the game), notes the screen the scenes are built for, and stands in front of the installed backend client
    /// (if any), the web getter, the wall clock and the link opener.
    void StartWatching(const nlohmann::json& run, std::string_view gameVersion);

    /// Notes `entry` in the current frame.
    void Record(const PlayEntry& entry);
    /// Marks every frame begun up to now (the frame system does it at the start of each).
    void MarkFrames();
    /// Notes the screen's size when it is not the size noted last.
    void NoteScreen();
    /// Writes the end record (`end`, the game's own) and closes the log; nothing is noted after it.
    Status Finish(const nlohmann::json& end);

    // For the ad SDK's watcher: a show opens the card, if at all, inside the call.
    void BeginAdvertShow() { cardShown = AdShowEntry{}; }
    AdShowEntry EndAdvertShow() { return std::exchange(cardShown, std::nullopt).value_or(AdShowEntry{}); }
    void CardOpened(AdShowEntry card);

private:
    std::unique_ptr<PlayLogWriter> writer;
    std::unique_ptr<RecordingPlayfabClient> backend;
    std::unique_ptr<HttpGetter> web;
    HttpGetter* webBefore = nullptr;
    bool watching = false;
    LocalClock::Source clockBefore;
    UrlOpener::Opener openerBefore;
    std::optional<AdShowEntry> cardShown;
    std::optional<ScreenEntry> screen;
    std::uint32_t linksOpened = 0;
    bool finished = false;
};
