#pragma once

#include <coroutine>
#include <cstdint>
#include <utility>

/// Identifies a started routine, for StopCoroutine. 0 is none.
using RoutineId = std::uint64_t;

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Clock { NextFrame, GameTime, RealTime };
    Clock clock = Clock::NextFrame;
    double until = 0.0;             ///< seconds on `clock`
    std::int64_t suspendedFrame = 0;  ///< never resumes in the frame it suspended in
};

/// A C++20 coroutine driven by the engine: `Routine Pulse() { co_await Wait(1.0f); ... }`, started with
/// Component::StartCoroutine. It owns its frame until it is handed to the scheduler.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine frame (to the scheduler).
    HandleType Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(HandleType h) : handle(h) {}
    HandleType handle;
};

/// Awaitable that suspends a routine until its condition holds in a later frame.
struct RoutineAwaiter {
    RoutineWait::Clock clock;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType routine) const;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (frozen while the time scale is 0).
inline RoutineAwaiter Wait(float seconds) { return {RoutineWait::Clock::GameTime, seconds}; }
/// Waits `seconds` of real time, whatever the time scale.
inline RoutineAwaiter WaitRealtime(float seconds) { return {RoutineWait::Clock::RealTime, seconds}; }
/// Waits until the next frame.
inline RoutineAwaiter NextFrame() { return {RoutineWait::Clock::NextFrame, 0.0}; }
