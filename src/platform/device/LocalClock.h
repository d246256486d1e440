#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// The device's wall clock in local time, for waits that go on while the game is closed. Unlike the frame clock
/// it jumps when the player sets the device's clock; tests give it a source of their own to do the same.
class LocalClock {
public:
    using TimePoint = std::chrono::local_time<std::chrono::milliseconds>;
    using Source = std::function<TimePoint()>;

    /// The local date and time now, to the millisecond.
    static TimePoint Now();
    /// Answers Now() from `source` from now on; an empty source goes back to the device's clock. Returns the source
    /// it replaces, so one that only watches the clock can ask it and put it back.
    static Source SetSource(Source source);
    /// The device's own clock, whatever source is set.
    static TimePoint DeviceNow();

    /// "2026-12-23 14:05:09": the same text on every machine, whatever its language settings. The milliseconds
    /// are dropped.
    static std::string Format(TimePoint time);
    /// Reads Format's text back; empty when the text has another form or names no real moment.
    static std::optional<TimePoint> Parse(std::string_view text);
};
