#include "app/HeadlessRunner.h"

#include <algorithm>
#include <chrono>

#include "backend/Loading.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/MainThreadQueue.h"

namespace {

// Once the bar is full, or the offline overlay has stopped the clock, only a reply can move the start-up on.
bool WaitingOnTheOutside() {
    const Loading* loading = Loading::Instance();
    return Time::timeScale() == 0.0f || (loading && loading->isBarLoaded);
}

}  // namespace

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
    // Waiting a frame's worth of real time at most keeps the clock moving at the window's pace meanwhile.
    constexpr std::chrono::milliseconds kWaitForReply{static_cast<int>(kHeadlessFrameSeconds * 1000.0f)};
    while (SceneManager::activeSceneIndex() != sceneIndex) {
        if (engine.isQuitRequested() || Clock::now() >= giveUp) return false;
        engine.Frame(kHeadlessFrameSeconds);
        MainThreadQueue* replies = MainThreadQueue::Current();
        if (replies && WaitingOnTheOutside()) replies->WaitForPost(kWaitForReply);
    }
    return true;
}
