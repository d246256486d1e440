/*
 * Checks the text form of local times and the clock that supplies them. The text cases show that
 * one fixed form is read and near misses are refused, and that writing ignores the global locale.
 * The zone cases compare the clock with UTC under different TZ values. The last test replaces the
 * clock's source and then clears it; locale, time zone and source are all process-wide, so each
 * test puts back what it changed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <locale>
#include <optional>
#include <string>

#include "platform/device/LocalClock.h"
#include "support/ScopedEnvironment.h"

namespace {

using namespace std::chrono;

// Builds the expected value straight from calendar fields, without the parser or formatter under
// test. The result is a local time with no zone attached, and the fields are not range-checked.
LocalClock::TimePoint At(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms = 0) {
    return LocalClock::TimePoint(local_days(year(y) / month(mo) / day(d)).time_since_epoch() + hours(h) + minutes(mi) +
                                 seconds(s) + milliseconds(ms));
}

struct TextCase {
    const char* name;
    const char* text;
    // Empty when the text must be refused.
    std::optional<LocalClock::TimePoint> read;
};

class LocalClockText : public testing::TestWithParam<TextCase> {};

// Comparing the optionals covers both outcomes: the right moment was read, or nothing was.
TEST_P(LocalClockText, ReadsOnlyItsOwnForm) { EXPECT_EQ(LocalClock::Parse(GetParam().text), GetParam().read); }

// The refused cases are near misses. February 30 has the right shape but is not in the calendar,
// hour 24 is one past the last, and "+2" fills a two-character field with a sign that a lenient
// number reader would take.
INSTANTIATE_TEST_SUITE_P(Cases, LocalClockText,
                         testing::Values(TextCase{"OwnForm", "2026-12-23 14:05:09", At(2026, 12, 23, 14, 5, 9)},
                                         TextCase{"LeapDay", "2028-02-29 23:59:59", At(2028, 2, 29, 23, 59, 59)},
                                         TextCase{"Midnight", "2027-01-01 00:00:00", At(2027, 1, 1, 0, 0, 0)},
                                         TextCase{"DayFirstCulture", "23.12.2026 14:05:09", std::nullopt},
                                         TextCase{"MonthFirstCulture", "12/23/2026 2:05:09 PM", std::nullopt},
                                         TextCase{"NoSuchDay", "2026-02-30 10:00:00", std::nullopt},
                                         TextCase{"HourOutOfRange", "2026-12-23 24:00:00", std::nullopt},
                                         TextCase{"SignedField", "2026-+2-23 14:05:09", std::nullopt},
                                         TextCase{"TrailingText", "2026-12-23 14:05:09Z", std::nullopt},
                                         TextCase{"Empty", "", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// A locale that groups digits and writes other month names: the text must not follow it.
struct GroupingPunctuation : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits. A stream that followed this locale would write the year 2026 as
    // 2.026.
    std::string do_grouping() const override { return "\3"; }
};

TEST(LocalClock, WritesTheSameTextUnderAnyLocaleAndReadsItBackToTheSecond) {
    // The locale takes ownership of the facet and deletes it, so the plain new needs no matching
    // delete.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new GroupingPunctuation));
    const LocalClock::TimePoint moment = At(2026, 3, 7, 9, 4, 2, 750);
    const std::string text = LocalClock::Format(moment);
    // Put back before the checks, so that a failure message is not printed with grouped digits.
    std::locale::global(previous);
    EXPECT_EQ(text, "2026-03-07 09:04:02");
    // The 750 milliseconds are cut off and not rounded, which would have given second 3.
    EXPECT_EQ(LocalClock::Parse(text), At(2026, 3, 7, 9, 4, 2)) << "milliseconds are dropped";
}

struct ZoneCase {
    const char* name;
    const char* zone;  // POSIX form: the offset is west of Greenwich
    // The sign is opposite to the one in the zone text: "XYZ-3" is three hours ahead, "XYZ5" five
    // hours behind.
    hours ahead;       // of UTC
};

class LocalClockZone : public testing::TestWithParam<ZoneCase> {};

TEST_P(LocalClockZone, TheDeviceClockReadsTheZonesLocalTime) {
    // Lives outside the block so that the check can run once the zone has been restored.
    milliseconds difference{};
    {
        const ScopedEnvironment zone("TZ", GetParam().zone);
        // Makes the C library read the changed TZ value.
        tzset();
        const auto local = LocalClock::Now().time_since_epoch();
        // Both readings count from the same epoch, one in local time and one in UTC, so what
        // remains is the zone's offset. For "XYZ-3" that is about 10,800,000 ms.
        difference = local - duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    }
    // The variable has its old value again, but the C library keeps the test zone until it is told
    // to look.
    tzset();
    // The two clocks are read one after the other, so the difference is allowed to be off by up to
    // two seconds.
    EXPECT_NEAR(static_cast<double>((difference - GetParam().ahead).count()), 0.0, 2000.0);
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalClockZone,
                         testing::Values(ZoneCase{"Greenwich", "UTC0", hours(0)},
                                         ZoneCase{"ThreeHoursEast", "XYZ-3", hours(3)},
                                         ZoneCase{"FiveHoursWest", "XYZ5", hours(-5)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalClock, ASourceStandsInForTheDeviceUntilItIsCleared) {
    const LocalClock::TimePoint fixed = At(2030, 6, 1, 12, 0, 0);
    LocalClock::SetSource([fixed] { return fixed; });
    EXPECT_EQ(LocalClock::Now(), fixed);
    // An empty function removes the source and brings the device clock back.
    LocalClock::SetSource({});
    // Tells the two sources apart as long as the device clock is earlier than the fixed moment.
    EXPECT_LT(LocalClock::Now(), fixed);
}

}  // namespace
