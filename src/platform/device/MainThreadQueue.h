#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/core/EngineSystem.h"

/// Hands results of background work to the frame loop: any thread posts, the engine runs the posted
/// actions once per frame on the main thread (at its input stage), in the order they were posted.
class MainThreadQueue final : public EngineSystem {
public:
    MainThreadQueue();
    ~MainThreadQueue() override;

    /// The queue of the running game, or null when none is installed.
    static MainThreadQueue* Current();
    /// Thread-safe. Actions posted after the queue is gone are dropped.
    static void Post(std::function<void()> action);

    /// Runs what is queued now; actions posted while draining wait for the next drain.
    void Drain();
    /// Blocks until something is posted (returns at once if something is waiting) or `timeout` passes.
    void WaitForPost(std::chrono::milliseconds timeout);
    void SampleInput() override { Drain(); }

private:
    std::mutex mutex;
    std::condition_variable posted;
    std::vector<std::function<void()>> pending;
};
