/*
 * Pins down how a float and a three-part position are written as text and read back. Tables of
 * fixed cases cover writing, reading one number and splitting a position; an expected value of
 * nullopt means the text must be refused. A last test sends random floats through FormatNumber and
 * ParseNumber and bounds the error that seven digits allow.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "persistence/PositionString.h"

namespace {

struct FormatCase {
    float value;
    const char* text;
};

class PositionNumberFormat : public testing::TestWithParam<FormatCase> {};

// What .NET's float.ToString() writes for these values in the invariant culture.
TEST_P(PositionNumberFormat, WritesTheGeneralFormatOfAFloat) {
    EXPECT_EQ(PositionString::FormatNumber(GetParam().value), GetParam().text);
}

// Seven significant digits are kept, with trailing zeros dropped. Exponent form, with at least two
// exponent digits, starts below 0.0001 and where the whole part needs more than seven digits:
// 1234567 stays plain, while 12345678 becomes 1.234568E+07. Negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Values, PositionNumberFormat,
    testing::Values(FormatCase{1.23456789f, "1.234568"}, FormatCase{-1.234567f, "-1.234567"},
                    FormatCase{0.0001234f, "0.0001234"}, FormatCase{1e-5f, "1E-05"}, FormatCase{9.9e-5f, "9.9E-05"},
                    FormatCase{123456789.0f, "1.234568E+08"}, FormatCase{12345678.0f, "1.234568E+07"},
                    FormatCase{1234567.0f, "1234567"}, FormatCase{1e7f, "1E+07"}, FormatCase{0.1f + 0.2f, "0.3"},
                    FormatCase{-0.0f, "0"}, FormatCase{0.0f, "0"}, FormatCase{0.5f, "0.5"}, FormatCase{1.25f, "1.25"},
                    FormatCase{-3.0f, "-3"}, FormatCase{100.0f, "100"}, FormatCase{9999999.0f, "9999999"},
                    FormatCase{99999990.0f, "9.999999E+07"}, FormatCase{0.0001f, "0.0001"}, FormatCase{6.2f, "6.2"},
                    FormatCase{-2.3f, "-2.3"}, FormatCase{std::numeric_limits<float>::max(), "3.402823E+38"},
                    FormatCase{std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
                    FormatCase{std::numeric_limits<float>::infinity(), "Infinity"},
                    FormatCase{-std::numeric_limits<float>::infinity(), "-Infinity"},
                    FormatCase{std::numeric_limits<float>::quiet_NaN(), "NaN"}));

TEST(PositionString, WritesThreeNumbersWithSingleSpaces) {
    EXPECT_EQ(PositionString::Format({0.5f, 1.25f, -3.0f}), "0.5 1.25 -3");
}

struct ParseCase {
    const char* text;
    std::optional<float> value;
};

class PositionNumberParse : public testing::TestWithParam<ParseCase> {};

TEST_P(PositionNumberParse, AcceptsTheFormatWithBlanksAndASign) {
    const std::optional<float> parsed = PositionString::ParseNumber(GetParam().text);
    // An ASSERT rather than an EXPECT, so a mismatch ends the test before either optional is
    // dereferenced. The quotes in the message make blanks in the text visible.
    ASSERT_EQ(parsed.has_value(), GetParam().value.has_value()) << '"' << GetParam().text << '"';
    if (parsed) {
        // Compares bits because == treats -0 and 0 as equal, and "-0" has to come back as positive
        // zero.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*parsed), std::bit_cast<std::uint32_t>(*GetParam().value));
    }
}

// Values too small for a float become zero, even 1e-400, which is below the range of double as
// well. Values too large are refused: 1e39 exceeds the largest float, about 3.4e38, and 1e400 the
// largest double. The last literal is split in two because the hex escape would otherwise take the
// digit 1 as part of itself.
INSTANTIATE_TEST_SUITE_P(
    Texts, PositionNumberParse,
    testing::Values(ParseCase{"1.5", 1.5f}, ParseCase{" 1.5 ", 1.5f}, ParseCase{"\t-2\n", -2.0f}, ParseCase{"+2", 2.0f},
                    ParseCase{".5", 0.5f}, ParseCase{"5.", 5.0f}, ParseCase{"1E-05", 1e-5f},
                    ParseCase{"1.234568E+08", 1.234568e8f}, ParseCase{"1e3", 1000.0f}, ParseCase{"-0", 0.0f},
                    ParseCase{"3.402823E+38", 3.402823e38f}, ParseCase{"1e-50", 0.0f}, ParseCase{"-1e-400", 0.0f},
                    ParseCase{"0.000001e-320", 0.0f}, ParseCase{"", std::nullopt}, ParseCase{" ", std::nullopt},
                    ParseCase{".", std::nullopt}, ParseCase{"-", std::nullopt}, ParseCase{"1,5", std::nullopt},
                    ParseCase{"1e", std::nullopt}, ParseCase{"1e+", std::nullopt}, ParseCase{"--1", std::nullopt},
                    ParseCase{"+-1", std::nullopt}, ParseCase{"1 000", std::nullopt}, ParseCase{"inf", std::nullopt},
                    ParseCase{"NaN", std::nullopt}, ParseCase{"Infinity", std::nullopt},
                    ParseCase{"0x10", std::nullopt}, ParseCase{"1e39", std::nullopt}, ParseCase{"1e400", std::nullopt},
                    ParseCase{"1.5f", std::nullopt},
                    ParseCase{"\xE2\x88\x92"
                              "1",
                              std::nullopt}));

struct PositionCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    const char* text;
    std::optional<glm::vec3> position;
};

class PositionParse : public testing::TestWithParam<PositionCase> {};

TEST_P(PositionParse, SplitsAtSingleSpaces) {
    const std::optional<glm::vec3> parsed = PositionString::Parse(GetParam().text);
    ASSERT_EQ(parsed.has_value(), GetParam().position.has_value());
    if (parsed) {
        EXPECT_EQ(*parsed, *GetParam().position);
    }
}

// The results follow from cutting at every single space. "1  2 3" has an empty second part and
// fails, while "1 2 3 " has an empty fourth part, which is ignored like any other part after the
// third. Tabs do not separate, so "1\t2\t3" is only one part.
INSTANTIATE_TEST_SUITE_P(
    Texts, PositionParse,
    testing::Values(PositionCase{"Plain", "0.5 1.25 -3", glm::vec3{0.5f, 1.25f, -3.0f}},
                    PositionCase{"MorePartsIgnored", "1 2 3 4 x", glm::vec3{1, 2, 3}},
                    PositionCase{"TrailingSpace", "1 2 3 ", glm::vec3{1, 2, 3}},
                    PositionCase{"Exponents", "1E-05 -1.234568E+08 0", glm::vec3{1e-5f, -1.234568e8f, 0}},
                    PositionCase{"DoubleSpace", "1  2 3", std::nullopt},
                    PositionCase{"LeadingSpace", " 1 2 3", std::nullopt}, PositionCase{"TwoParts", "1 2", std::nullopt},
                    PositionCase{"Empty", "", std::nullopt}, PositionCase{"TabSeparated", "1\t2\t3", std::nullopt},
                    PositionCase{"DecimalComma", "1,5 2,25 -3", std::nullopt},
                    PositionCase{"BadThird", "1 2 z", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Seven digits are not enough to tell every float apart, but a number read back is the float nearest to
// its text: within half a unit of the seventh digit, plus the float's own rounding.
TEST(PositionString, ReadsBackWhatItWritesWithinSevenDigits) {
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (int i = 0; i < 20000; ++i) {
        // Random bits spread the values over all exponents, from denormals to the largest floats;
        // a uniform range would hardly ever produce a tiny one.
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // Infinity and NaN can be written but not read, as the tables above show, so they have no
        // round trip.
        if (!std::isfinite(value)) continue;
        const std::string text = PositionString::FormatNumber(value);
        const std::optional<float> back = PositionString::ParseNumber(text);
        ASSERT_TRUE(back.has_value()) << text;
        // The place value of the first digit. For 1234.567 it is 1000, the seventh digit counts
        // 0.001, and half of that is 1000 * 5e-7 = 0.0005.
        const double leadingDigit = std::pow(10.0, std::floor(std::log10(std::fabs(double{value}))));
        // The distance to the next float further from zero, which allows for the rounding when the
        // text is read; near 1 it is about 1.2e-7.
        const double floatStep =
            std::nextafter(std::fabs(value), std::numeric_limits<float>::infinity()) - std::fabs(value);
        EXPECT_LE(std::fabs(double{*back} - double{value}), leadingDigit * 5e-7 + floatStep) << text;
    }
}

}  // namespace
