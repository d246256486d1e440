/*
 * Manages the lifetime of a coroutine's frame and records in its promise, at each suspension,
 * which clock it waits on and until when.
 */
#include "platform/core/Routine.h"

#include "platform/core/Assert.h"
#include "platform/core/Time.h"

void Routine::promise_type::unhandled_exception() {
    // Nothing may throw through the frame loop; an escaping exception is our bug.
    AssertFailed("exception escaped a routine", __FILE__, __LINE__);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        // Emptying the other handle leaves the frame with one owner; otherwise both destructors
        // would destroy it.
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

void RoutineAwaiter::await_suspend(Routine::HandleType routine) const {
    RoutineWait& wait = routine.promise().wait;
    wait.clock = clock;
    wait.suspendedFrame = Time::frameCount();
    // The deadline is absolute on its own clock: a 2 second wait begun at time 10 stores 12.
    switch (clock) {
        case RoutineWait::Clock::NextFrame: wait.until = 0.0; break;
        case RoutineWait::Clock::GameTime: wait.until = Time::time() + seconds; break;
        case RoutineWait::Clock::RealTime: wait.until = Time::realtimeSinceStartup() + seconds; break;
    }
}
