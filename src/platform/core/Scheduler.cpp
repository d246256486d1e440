/*
 * Drives coroutines and timed calls for components, holding owners by handle so that work for a
 * vanished owner is dropped. Stopping only marks an entry; DestroyStopped frees the frames once no
 * routine is running. This lets a routine stop itself or start others while it runs.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

Scheduler::~Scheduler() {
    for (Entry& entry : entries) entry.coroutine.destroy();
}

RoutineId Scheduler::Start(Component& owner, Routine routine) {
    // From here the scheduler must destroy the frame. An empty routine gives id 0.
    Routine::HandleType coroutine = routine.Release();
    if (!coroutine) return 0;
    const RoutineId id = nextId++;
    entries.push_back(Entry{id, Handle<Component>(&owner), coroutine});
    ++resumeDepth;
    // Runs the body to its first suspension. The local handle is used because a nested Start may
    // move `entries`.
    coroutine.resume();
    --resumeDepth;
    // A routine that never waited is finished already. Its id is still returned, and stopping it
    // later finds nothing.
    if (coroutine.done()) Stop(id);
    DestroyStopped();
    return id;
}

void Scheduler::Stop(RoutineId id) {
    for (Entry& entry : entries) {
        if (entry.id == id) entry.stopped = true;
    }
    DestroyStopped();
}

void Scheduler::StopAll(const Component& owner) {
    for (Entry& entry : entries) {
        if (entry.owner.Get() == &owner) entry.stopped = true;
    }
    DestroyStopped();
}

void Scheduler::StopRoutinesOf(const GameObject& object) {
    for (Entry& entry : entries) {
        const Component* owner = entry.owner.Get();
        if (owner && &owner->gameObject() == &object) entry.stopped = true;
    }
    DestroyStopped();
}

void Scheduler::Invoke(Component& owner, std::function<void()> action, double gameTime) {
    delayedCalls.push_back(DelayedCall{Handle<Component>(&owner), gameTime, nextCallOrder++, std::move(action)});
}

void Scheduler::CancelInvokes(const Component& owner) {
    std::erase_if(delayedCalls, [&](const DelayedCall& call) { return call.owner.Get() == &owner; });
}

bool Scheduler::ResumeIfDue(Routine::HandleType coroutine) {
    const RoutineWait& wait = coroutine.promise().wait;
    // Suspended in frame 10, a routine resumes in frame 11 at the earliest, even for a wait of 0
    // seconds.
    if (Time::frameCount() <= wait.suspendedFrame) return false;
    switch (wait.clock) {
        case RoutineWait::Clock::NextFrame: break;
        case RoutineWait::Clock::GameTime:
            if (Time::time() < wait.until) return false;
            break;
        case RoutineWait::Clock::RealTime:
            if (Time::realtimeSinceStartup() < wait.until) return false;
            break;
    }
    coroutine.resume();  // may start routines, which moves `entries`
    return coroutine.done();
}

void Scheduler::ResumeRoutines() {
    // Held over the whole loop, so a Stop inside a routine cannot erase entries and shift the
    // indices.
    ++resumeDepth;
    // Index loop: routines started while resuming append and wait for the next frame.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].stopped) continue;
        if (!entries[i].owner) {
            entries[i].stopped = true;
            continue;
        }
        const RoutineId id = entries[i].id;
        if (ResumeIfDue(entries[i].coroutine)) Stop(id);
    }
    --resumeDepth;
    DestroyStopped();
}

void Scheduler::RunDelayedCalls() {
    const double now = Time::time();
    // Due calls are moved out first, since an action may add to `delayedCalls`. A call it adds
    // waits for the next run, even if already due.
    std::vector<DelayedCall> due;
    for (auto it = delayedCalls.begin(); it != delayedCalls.end();) {
        if (it->dueTime <= now) {
            due.push_back(std::move(*it));
            it = delayedCalls.erase(it);
        } else {
            ++it;
        }
    }
    // Calls due at the same time run in the order they were made: (2.0, order 7), (2.0, order 4),
    // (1.5, order 9) run as 9, 4, 7.
    std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.order < b.order;
    });
    for (DelayedCall& call : due) {
        // Tested right before each call, as an earlier action may have removed the owner.
        if (call.owner) call.action();
    }
}

std::size_t Scheduler::routineCount() const {
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.stopped; }));
}

void Scheduler::DestroyStopped() {
    // The outermost Start or ResumeRoutines calls this again at depth 0, so frames marked
    // meanwhile are freed then.
    if (resumeDepth > 0) return;
    for (Entry& entry : entries) {
        if (entry.stopped) entry.coroutine.destroy();
    }
    std::erase_if(entries, [](const Entry& entry) { return entry.stopped; });
}
