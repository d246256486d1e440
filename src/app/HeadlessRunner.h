#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

class Engine;

/// Figures of a headless run.
struct RunStats {
    std::int64_t frames = 0;
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    double meanFrameMs = 0.0;
    double worstFrameMs = 0.0;
};

/// The length of every headless frame, in unscaled seconds.
inline constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;

/// Runs frames of a fixed length until `gameSeconds` of game time have passed (or the game quits), as
/// fast as the machine allows. `beforeFrame` runs at the start of each frame (e.g. to script taps).
RunStats RunHeadless(Engine& engine, double gameSeconds, const std::function<void()>& beforeFrame = {});

/// Runs headless frames until scene `sceneIndex` is active: back to back while the loading bar fills, then, while
/// only a reply from a background thread can move the start-up on, one at each reply (or each frame's worth of
/// real time). False when `realTimeout` passes first (or the game quits).
bool RunUntilScene(Engine& engine, int sceneIndex, std::chrono::milliseconds realTimeout);
