#pragma once

#include <functional>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

class Component;
class GameObject;

/// Runs routines and game-time delayed calls on behalf of components.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    ~Scheduler();

    /// Takes the routine and runs it to its first suspension.
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    void StopRoutinesOf(const GameObject& object);
    void Invoke(Component& owner, std::function<void()> action, double gameTime);
    void CancelInvokes(const Component& owner);

    /// Resumes each routine whose wait is over (not in the frame it suspended in).
    void ResumeRoutines();
    /// Runs the delayed calls that are due, in the order they fall due.
    void RunDelayedCalls();
    std::size_t routineCount() const;

private:
    struct Entry {
        RoutineId id;
        Handle<Component> owner;
        Routine::HandleType coroutine;
        bool stopped = false;
    };
    struct DelayedCall {
        Handle<Component> owner;
        double dueTime;
        std::uint64_t order;
        std::function<void()> action;
    };

    bool ResumeIfDue(Routine::HandleType coroutine);
    void DestroyStopped();

    std::vector<Entry> entries;
    std::vector<DelayedCall> delayedCalls;
    RoutineId nextId = 1;
    std::uint64_t nextCallOrder = 0;
    int resumeDepth = 0;  // frames are only freed when no routine is running
};
