/*
 * Drives the engine with measured frame lengths, each frame getting the duration of the previous
 * loop pass.
 */
#include "app/WindowRunner.h"

#include <chrono>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

long RunWindowed(Engine& engine, double gameSeconds, const std::function<void()>& afterFirstFrame) {
    using Clock = std::chrono::steady_clock;
    const double startGameTime = Time::time();
    long frames = 0;
    Clock::time_point last = Clock::now();
    float frameSeconds = 1.0f / 60.0f;  // the first frame has no measured length yet
    while (!engine.isQuitRequested()) {
        // Checked against game time, not the wall clock, and before the frame, so the frame that
        // reaches the limit is the last.
        if (gameSeconds > 0.0 && Time::time() - startGameTime >= gameSeconds) break;
        engine.Frame(frameSeconds);
        if (++frames == 1) {
            Log::Info("first frame drawn");
            afterFirstFrame();
        }
        // Taken after the callback, so its time counts towards the second frame's length.
        const Clock::time_point now = Clock::now();
        frameSeconds = std::chrono::duration<float>(now - last).count();
        last = now;
    }
    return frames;
}
