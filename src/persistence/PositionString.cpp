#include "persistence/PositionString.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace PositionString {
namespace {

constexpr int kSignificantDigits = 7;

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// The seven significant digits of |value| (trailing zeros dropped) and the decimal exponent of the first.
/// The value is first written with 17 digits and then rounded half up, the way .NET's formatter rounds a
/// float, so that even exact halves come out as .NET writes them.
int Digits(float value, char (&digits)[kSignificantDigits], int& count) {
    char buffer[32];
    const auto end = fmt::format_to(buffer, "{:.16e}", std::fabs(static_cast<double>(value)));
    // buffer: d.dddddddddddddddde[+-]XX
    char mantissa[17];
    mantissa[0] = buffer[0];
    for (int i = 1; i < 17; ++i) mantissa[i] = buffer[i + 1];
    int exponent = 0;
    std::from_chars(buffer + 19 + (buffer[19] == '+' ? 1 : 0), end, exponent);

    bool carry = mantissa[kSignificantDigits] >= '5';
    for (int i = kSignificantDigits - 1; i >= 0; --i) {
        digits[i] = mantissa[i];
        if (!carry) continue;
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            carry = false;
        }
    }
    if (carry) {  // 9999999|5 and up: one digit more before the point
        digits[0] = '1';
        ++exponent;
    }
    count = kSignificantDigits;
    while (count > 1 && digits[count - 1] == '0') --count;
    return exponent;
}

}  // namespace

void AppendNumber(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    if (value == 0.0f) {  // -0 too: .NET writes no sign for it
        out += '0';
        return;
    }
    if (value < 0) out += '-';
    char digits[kSignificantDigits];
    int count = 0;
    const int exponent = Digits(value, digits, count);
    if (exponent >= kSignificantDigits || exponent < -4) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits + 1, static_cast<std::size_t>(count - 1));
        }
        fmt::format_to(std::back_inserter(out), "E{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
        return;
    }
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits, static_cast<std::size_t>(count));
        return;
    }
    const int whole = exponent + 1;
    for (int i = 0; i < whole; ++i) out += i < count ? digits[i] : '0';
    if (count > whole) {
        out += '.';
        out.append(digits + whole, static_cast<std::size_t>(count - whole));
    }
}

std::string FormatNumber(float value) {
    std::string out;
    AppendNumber(out, value);
    return out;
}

std::string Format(glm::vec3 position) {
    std::string out;
    out.reserve(40);
    AppendNumber(out, position.x);
    out += ' ';
    AppendNumber(out, position.y);
    out += ' ';
    AppendNumber(out, position.z);
    return out;
}

std::optional<float> ParseNumber(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    text = text.substr(first, last - first);

    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Check the whole grammar here: from_chars alone would also take "inf", "nan" and hexadecimal forms.
    // `magnitude` is the power of ten of the leading digit, roughly, to tell overflow from underflow.
    std::size_t at = 0;
    std::size_t mantissaDigits = 0;
    long magnitude = 0;
    bool significant = false;
    while (at < text.size() && IsDigit(text[at])) {
        significant = significant || text[at] != '0';
        if (significant) ++magnitude;
        ++at, ++mantissaDigits;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && IsDigit(text[at])) {
            if (!significant && text[at] == '0') --magnitude;
            significant = significant || text[at] != '0';
            ++at, ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool negativeExponent = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        const std::size_t exponentStart = at;
        long exponent = 0;
        while (at < text.size() && IsDigit(text[at])) {
            exponent = std::min(exponent * 10 + (text[at] - '0'), 1000000L);
            ++at;
        }
        if (at == exponentStart) return std::nullopt;
        magnitude += negativeExponent ? -exponent : exponent;
    }
    if (at != text.size()) return std::nullopt;

    // Through double, as .NET parses a float: the decimal is rounded to a double, then to a float.
    double value = 0.0;
    const std::from_chars_result parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (parsed.ec == std::errc::result_out_of_range && magnitude < 0) {
        value = 0.0;  // too small for a double: zero, as .NET reads it
    } else if (parsed.ec != std::errc()) {
        return std::nullopt;
    }
    const auto single = static_cast<float>(value);
    if (std::isinf(single)) return std::nullopt;
    if (single == 0.0f) return 0.0f;  // .NET reads "-0" as plain zero
    return negative ? -single : single;
}

void Split(std::string_view text, std::vector<std::string>& parts) {
    parts.clear();
    for (;;) {
        // Only three parts are read: the rest stays whole, so a hostile string of spaces costs no more than
        // its own bytes.
        const std::size_t space = parts.size() < 3 ? text.find(' ') : std::string_view::npos;
        parts.emplace_back(text.substr(0, space));
        if (space == std::string_view::npos) return;
        text.remove_prefix(space + 1);
    }
}

std::optional<glm::vec3> Parse(std::string_view text, std::vector<std::string>& parts) {
    Split(text, parts);
    if (parts.size() < 3) return std::nullopt;
    glm::vec3 position{};
    for (int axis = 0; axis < 3; ++axis) {
        const std::optional<float> number = ParseNumber(parts[static_cast<std::size_t>(axis)]);
        if (!number) return std::nullopt;
        position[axis] = *number;
    }
    return position;
}

std::optional<glm::vec3> Parse(std::string_view text) {
    std::vector<std::string> parts;
    return Parse(text, parts);
}

}  // namespace PositionString
