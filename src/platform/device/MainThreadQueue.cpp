/*
 * Collects actions from any thread and runs them in whichever thread calls Drain. One mutex guards
 * which queue is current, another guards that queue's pending list; Post takes them in that order.
 */
#include "platform/device/MainThreadQueue.h"

namespace {
std::mutex currentMutex;
MainThreadQueue* current = nullptr;
}  // namespace

MainThreadQueue::MainThreadQueue() {
    const std::lock_guard lock(currentMutex);
    current = this;
}

MainThreadQueue::~MainThreadQueue() {
    const std::lock_guard lock(currentMutex);
    if (current == this) current = nullptr;
}

MainThreadQueue* MainThreadQueue::Current() {
    const std::lock_guard lock(currentMutex);
    return current;
}

void MainThreadQueue::Post(std::function<void()> action) {
    const std::lock_guard lock(currentMutex);
    // Holding currentMutex throughout keeps the destructor from finishing while the queue is in
    // use.
    if (!current) return;
    {
        const std::lock_guard queueLock(current->mutex);
        current->pending.push_back(std::move(action));
    }
    current->posted.notify_one();
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> ready;
    {
        const std::lock_guard lock(mutex);
        // Swapping lets actions run unlocked, so they may Post without deadlock.
        ready.swap(pending);
    }
    for (auto& action : ready) action();
}

void MainThreadQueue::WaitForPost(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    // The predicate ignores spurious wakeups.
    posted.wait_for(lock, timeout, [this] { return !pending.empty(); });
}
