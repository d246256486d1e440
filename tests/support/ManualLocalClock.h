#pragma once

#include <chrono>

#include "platform/core/Time.h"
#include "platform/device/LocalClock.h"

/// The device's clock as a test sets it: it starts at 2026-12-23 14:00:00 and runs with the engine's real time, and
/// Jump sets it forward or back, as a player changing the clock would.
class ManualLocalClock {
public:
    ManualLocalClock() {
        LocalClock::SetSource([this] { return Now(); });
    }
    ManualLocalClock(const ManualLocalClock&) = delete;
    ManualLocalClock& operator=(const ManualLocalClock&) = delete;
    ~ManualLocalClock() { LocalClock::SetSource({}); }

    void Jump(std::chrono::milliseconds by) { offset += by; }

    LocalClock::TimePoint Now() const {
        const std::chrono::duration<double> running(Time::realtimeSinceStartup());
        return start + offset + std::chrono::duration_cast<std::chrono::milliseconds>(running);
    }

private:
    static constexpr std::chrono::year_month_day kStartDay{std::chrono::year(2026), std::chrono::December,
                                                           std::chrono::day(23)};
    LocalClock::TimePoint start{std::chrono::local_days(kStartDay).time_since_epoch() + std::chrono::hours(14)};
    std::chrono::milliseconds offset{0};
};
