/*
 * Gives local time from the device or from an installed source, and converts it to and from a
 * fixed text form. Now is the only reader of the source; DeviceNow bypasses it. Format and Parse
 * use local time points throughout, so no time zone enters the text.
 */
#include "platform/device/LocalClock.h"

#include <charconv>
#include <ctime>
#include <utility>

#include <fmt/format.h>

namespace {

using namespace std::chrono;

// Built on first use, so it is ready even for a call made during static initialization. It starts
// empty, which means the device's clock.
LocalClock::Source& InstalledSource() {
    static LocalClock::Source source;
    return source;
}

// The number written by the digits text[at, at + count).
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    std::from_chars(text.data() + at, text.data() + at + count, value);
    return value;
}

}  // namespace

LocalClock::TimePoint LocalClock::DeviceNow() {
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is the offset east of UTC in seconds, daylight saving included: at UTC+2 it is
    // 7200, so 12:00 UTC becomes 14:00.
    return LocalClock::TimePoint(now.time_since_epoch() + std::chrono::seconds(local.tm_gmtoff));
}

LocalClock::TimePoint LocalClock::Now() {
    const Source& source = InstalledSource();
    return source ? source() : DeviceNow();
}

LocalClock::Source LocalClock::SetSource(Source source) { return std::exchange(InstalledSource(), std::move(source)); }

std::string LocalClock::Format(TimePoint time) {
    // floor rounds toward the past also before 1970: one millisecond before the epoch formats as
    // 1969-12-31 23:59:59.
    const local_seconds whole = floor<seconds>(time);
    const local_days day = floor<days>(whole);
    const year_month_day date(day);
    const hh_mm_ss<seconds> clock(whole - day);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                       clock.minutes().count(), clock.seconds().count());
}

std::optional<LocalClock::TimePoint> LocalClock::Parse(std::string_view text) {
    constexpr std::string_view kShape = "0000-00-00 00:00:00";
    if (text.size() != kShape.size()) return std::nullopt;
    // In the shape a '0' stands for any digit and other characters must match exactly. Together
    // with the length check this makes the fixed offsets below valid and keeps signs and spaces
    // away from Digits.
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool fits = kShape[i] == '0' ? text[i] >= '0' && text[i] <= '9' : text[i] == kShape[i];
        if (!fits) return std::nullopt;
    }
    const int yearValue = Digits(text, 0, 4);
    const int monthValue = Digits(text, 5, 2);
    const int dayValue = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2);
    const int minute = Digits(text, 14, 2);
    const int second = Digits(text, 17, 2);
    const year_month_day date{year(yearValue), month(static_cast<unsigned>(monthValue)),
                              day(static_cast<unsigned>(dayValue))};
    // date.ok() knows month lengths and leap years, so 2026-02-30 is refused. A leap second
    // written as 60 is refused too.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return TimePoint(local_days(date).time_since_epoch() + hours(hour) + minutes(minute) + seconds(second));
}
