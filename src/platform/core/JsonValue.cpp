/*
 * Reads numbers out of untrusted JSON without undefined casts or wraps, and words what was found
 * for error messages. Whole and Finite give an empty optional on a mismatch; Shown falls back on
 * TypeOf for values too large to print.
 */
#include "platform/core/JsonValue.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace JsonValue {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kShownTextLength = 60;
// Below 2^63, so the cast is defined; whole numbers beyond are out of every range we read.
constexpr double kLargestWholeFloat = 9.0e18;

}  // namespace

std::optional<std::int64_t> Whole(const Json& value) {
    // Tested first because is_number_integer() also holds for unsigned values, and reading 2^64 -
    // 1 as signed would give -1.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // NaN fails the first test, as it never equals itself; infinity passes it and is stopped
        // by the bound. So 250.0 gives 250 and 2.5 gives nothing.
        if (std::trunc(number) == number && std::abs(number) < kLargestWholeFloat) {
            return static_cast<std::int64_t>(number);
        }
    }
    return std::nullopt;
}

std::optional<double> Finite(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::string TypeOf(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "true or false";
        case Json::value_t::null:
            return "null";
        case Json::value_t::binary:
            return "binary data";
        default:
            return "a number";
    }
}

std::string Shown(const Json& value) {
    if (value.is_structured() || value.is_binary()) return TypeOf(value);
    // dump() writes NaN and the infinities as null, which would mislead, so they are named here.
    if (value.is_number_float() && !std::isfinite(value.get<double>())) {
        const double number = value.get<double>();
        if (std::isnan(number)) return "NaN";
        return number > 0 ? "infinity" : "-infinity";
    }
    // The replace handler substitutes invalid UTF-8, where the default one would throw while a
    // message is being built.
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() <= kShownTextLength) return text;
    return text.substr(0, kShownTextLength) + "...";
}

}  // namespace JsonValue
