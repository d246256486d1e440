#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

/// Values of JSON (or CBOR) from outside, checked before they become C++ values: a cast of 1e30 to an int is
/// undefined, and a quiet wrap of -1 into an unsigned count turns damage into a plausible value.
namespace JsonValue {

/// The value as a whole number in 64 signed bits: an integer, or a float with no fraction (250.0, as a spreadsheet
/// writes it). Empty for anything else: true, text, 2.5, 1e30, NaN, 2^64 - 1.
std::optional<std::int64_t> Whole(const nlohmann::json& value);
/// The value as a finite number; empty for anything else, NaN and the infinities included.
std::optional<double> Finite(const nlohmann::json& value);

/// Its type in words: "an object", "a string", "true or false", ...
std::string TypeOf(const nlohmann::json& value);
/// What a message says was found: a short plain value itself (NaN and the infinities by name), else its type.
std::string Shown(const nlohmann::json& value);

}  // namespace JsonValue
