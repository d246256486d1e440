#include "app/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

RunStats RunHeadless(Engine& engine, double gameSeconds, const std::function<void()>& beforeFrame) {
    using Clock = std::chrono::steady_clock;
    RunStats stats;
    const Clock::time_point start = Clock::now();
    const double startGameTime = Time::time();
    double totalFrameMs = 0.0;
    // A time scale of 0 (an offline overlay) freezes game time, so count frames rather than game seconds.
    const auto frameBudget = static_cast<std::int64_t>(gameSeconds / kHeadlessFrameSeconds + 0.5);
    while (stats.frames < frameBudget && !engine.isQuitRequested()) {
        const Clock::time_point frameStart = Clock::now();
        if (beforeFrame) beforeFrame();
        engine.Frame(kHeadlessFrameSeconds);
        const double frameMs = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
        totalFrameMs += frameMs;
        stats.worstFrameMs = std::max(stats.worstFrameMs, frameMs);
        ++stats.frames;
    }
    stats.gameSeconds = Time::time() - startGameTime;
    stats.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    stats.meanFrameMs = stats.frames > 0 ? totalFrameMs / static_cast<double>(stats.frames) : 0.0;
    return stats;
}

bool RunUntilScene(Engine& engine, int sceneIndex, std::chrono::milliseconds realTimeout) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point giveUp = Clock::now() + realTimeout;
    while (SceneManager::activeSceneIndex() != sceneIndex) {
        if (engine.isQuitRequested() || Clock::now() >= giveUp) return false;
        engine.Frame(kHeadlessFrameSeconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
