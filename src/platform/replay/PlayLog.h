#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/adsdk/AdErrorInfo.h"
#include "platform/adsdk/AdInfo.h"
#include "platform/adsdk/AdReward.h"
#include "platform/adsdk/SdkConfiguration.h"
#include "platform/input/InputEvent.h"

// A play log holds one play session as it reached the game: per frame its length and its input, and everything the
// outside answered (the backend, the ad network, the connectivity probe, the wall clock, the link opener) in the
// frame in which the main thread took it. Replayed in place of the live services, it reproduces the session frame
// for frame. The file format is described in docs/play-log.md.

/// The format this build writes and reads.
inline constexpr int kPlayLogFormat = 1;

/// A pointer or key event, as the input source gave it.
struct InputEntry {
    InputEvent event;
};

/// The drawable area changed size (the window was resized); set before the frame's interface sees it.
struct ScreenEntry {
    int width = 0;
    int height = 0;
};

/// The game made a backend call (`request` is its body, without the device's id).
struct BackendCallEntry {
    std::string call;
    std::string request;
};

/// The backend answered call number `call` (counted from 0 in the order made): the service's success envelope or
/// error wrapper, with the session ticket left out.
struct BackendReplyEntry {
    std::uint32_t call = 0;
    std::string reply;
};

/// The game asked for a web page (the connectivity probe).
struct WebGetEntry {
    std::string url;
};

/// Web request number `request` ended: with a response, or with an error.
struct WebReplyEntry {
    std::uint32_t request = 0;
    bool answered = false;
    int status = 0;    ///< answered: the HTTP status; else the HttpError code
    std::string text;  ///< answered: the body; else the error's message
};

/// What the ad SDK said when the game asked whether an advert is ready.
struct AdReadyEntry {
    bool ready = false;
};

/// The game asked the ad SDK to show an advert: whether its card went up, and what it showed.
struct AdShowEntry {
    bool opened = false;
    std::string headline;
    std::string tagline;
    float seconds = 0.0f;  ///< the countdown the player sits through
};

/// The advert card went away: the player closed it.
struct AdCloseEntry {};

/// One callback of the ad SDK.
enum class AdEventKind : std::uint8_t {
    SdkInitialized,
    Loaded,
    LoadFailed,
    Displayed,
    Clicked,
    RevenuePaid,
    Hidden,
    DisplayFailed,
    ReceivedReward,
};
inline constexpr int kAdEventKinds = static_cast<int>(AdEventKind::ReceivedReward) + 1;

struct AdEventEntry {
    AdEventKind kind = AdEventKind::Loaded;
    std::string adUnit;
    AdInfo info;           ///< every rewarded event but LoadFailed
    AdErrorInfo error;     ///< LoadFailed, DisplayFailed
    AdReward reward;       ///< ReceivedReward
    SdkConfiguration sdk;  ///< SdkInitialized
};

/// The game read the device's wall clock: local time in milliseconds since the epoch.
struct ClockEntry {
    std::int64_t localMs = 0;
};

/// The game asked to open an address; whether the opener started (else the error).
struct LinkOpenEntry {
    bool started = true;
    int code = 0;
    std::string message;
};

/// Opening number `open` (counted from 0) failed after the opener started.
struct LinkFailureEntry {
    std::uint32_t open = 0;
    int code = 0;
    std::string message;
};

/// The hash of every body's position and rotation at the end of the frame, so a replay can tell where it left the
/// recording.
struct CheckpointEntry {
    std::uint64_t bodies = 0;
};

using PlayEntry =
    std::variant<InputEntry, ScreenEntry, BackendCallEntry, BackendReplyEntry, WebGetEntry, WebReplyEntry, AdReadyEntry,
                 AdShowEntry, AdCloseEntry, AdEventEntry, ClockEntry, LinkOpenEntry, LinkFailureEntry, CheckpointEntry>;

/// One frame: its unscaled length and what happened in it, in order.
struct PlayFrame {
    float seconds = 0.0f;
    std::vector<PlayEntry> entries;
};

/// A whole log as read back.
struct PlayLog {
    std::string gameVersion;  ///< of the build that recorded it
    nlohmann::json run;       ///< what shaped the run (seed, options, settings, the player's data): the game's own
    std::vector<PlayFrame> frames;  ///< frames[0] holds what happened before the first frame; frames[n] is frame n
    nlohmann::json end;             ///< how the recording ended: the game's own

    /// Frames run, not counting frames[0].
    std::int64_t frameCount() const { return static_cast<std::int64_t>(frames.size()) - 1; }
};
