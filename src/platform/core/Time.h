#pragma once

#include <cstdint>

/// What the frame clock holds; only Engine writes it.
struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double realtime = 0.0;
    float timeScale = 1.0f;
    std::int64_t frameCount = 0;
};

/// The frame clock. Game time is scaled by timeScale; real time is the sum of unscaled frame times.
class Time {
public:
    /// Scaled seconds of this frame (not capped: a long frame is one long step for timers).
    static float deltaTime() { return state.deltaTime; }
    static float unscaledDeltaTime() { return state.unscaledDeltaTime; }
    /// Scaled seconds since the engine started (the game clock).
    static double time() { return state.time; }
    static double unscaledTime() { return state.realtime; }
    static double realtimeSinceStartup() { return state.realtime; }
    static float timeScale() { return state.timeScale; }
    /// 0 freezes game time, physics and game-time waits; real-time waits go on. Negative values become 0.
    static void SetTimeScale(float scale) { state.timeScale = scale > 0.0f ? scale : 0.0f; }
    /// The physics step, in scaled seconds.
    static constexpr float fixedDeltaTime() { return 1.0f / 60.0f; }
    /// Frames begun since the engine started; the first frame is 1.
    static std::int64_t frameCount() { return state.frameCount; }

private:
    friend class Engine;
    static void BeginFrame(float unscaledSeconds) {
        ++state.frameCount;
        state.unscaledDeltaTime = unscaledSeconds;
        state.deltaTime = unscaledSeconds * state.timeScale;
        state.time += state.deltaTime;
        state.realtime += unscaledSeconds;
    }
    static void Reset() { state = TimeState{}; }
    static inline TimeState state;
};
