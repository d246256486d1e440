/*
 * Walks a JSON array with one position and keeps the first failure in a string shared with the
 * readers of nested arrays. Next alone moves the position; the typed reads take their member from
 * it, return a zero value when it gives null, and call Refuse when the member does not fit.
 */
#include "platform/replay/PlayItemReader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/JsonValue.h"

PlayItemReader::PlayItemReader(const nlohmann::json& item, std::size_t first)
    : PlayItemReader(&item, first, std::make_shared<std::optional<std::string>>()) {
    // The pointer is kept even when the item is not an array, so Next and End test for that
    // themselves.
    if (!item.is_array()) Refuse("it", JsonValue::Shown(item), "an array");
}

PlayItemReader::PlayItemReader(const nlohmann::json* item, std::size_t first,
                               std::shared_ptr<std::optional<std::string>> failure)
    : item(item), at(first), failure(std::move(failure)) {}

void PlayItemReader::Refuse(std::string_view member, std::string_view found, std::string_view allowed) {
    // Keeps the first failure, which is the cause; later ones would only hide it.
    if (*failure) return;
    *failure = fmt::format("{} is {}, expected {}", member, found, allowed);
}

const nlohmann::json* PlayItemReader::Next(std::string_view member) {
    // item is null when Items found no member to open.
    if (*failure || !item || !item->is_array()) return nullptr;
    if (at >= item->size()) {
        *failure = fmt::format("{} is missing: it ends after {} members", member, item->size());
        return nullptr;
    }
    last = &(*item)[at++];
    return last;
}

// Shows the member read last, so call it right after reading the member it judges.
void PlayItemReader::Require(std::string_view member, bool fits, std::string_view allowed) {
    if (!fits) Refuse(member, last ? JsonValue::Shown(*last) : "nothing", allowed);
}

std::int64_t PlayItemReader::ReadWhole(std::string_view member, std::int64_t lowest, std::int64_t highest) {
    const nlohmann::json* value = Next(member);
    if (!value) return 0;
    const std::optional<std::int64_t> whole = JsonValue::Whole(*value);
    if (!whole || *whole < lowest || *whole > highest) {
        Refuse(member, JsonValue::Shown(*value), fmt::format("a whole number from {} to {}", lowest, highest));
        return 0;
    }
    return *whole;
}

std::uint64_t PlayItemReader::Hash(std::string_view member) {
    const nlohmann::json* value = Next(member);
    if (!value) return 0;
    // Tests the stored type, not the sign: a json value made from a signed C++ integer is refused
    // even when positive.
    if (!value->is_number_unsigned()) {
        Refuse(member, JsonValue::Shown(*value), "a whole number from 0 to 2^64 - 1");
        return 0;
    }
    return value->get<std::uint64_t>();
}

double PlayItemReader::Number(std::string_view member, double magnitude) {
    const nlohmann::json* value = Next(member);
    if (!value) return 0.0;
    const std::optional<double> number = JsonValue::Finite(*value);
    // Both comparisons are false for NaN, so the range test alone would not stop one.
    if (!number || *number < -magnitude || *number > magnitude) {
        Refuse(member, JsonValue::Shown(*value), fmt::format("a number from {} to {}", -magnitude, magnitude));
        return 0.0;
    }
    return *number;
}

bool PlayItemReader::Flag(std::string_view member) {
    const nlohmann::json* value = Next(member);
    if (!value) return false;
    if (!value->is_boolean()) {
        Refuse(member, JsonValue::Shown(*value), "true or false");
        return false;
    }
    return value->get<bool>();
}

std::string PlayItemReader::Text(std::string_view member) {
    const nlohmann::json* value = Next(member);
    if (!value) return {};
    if (!value->is_string()) {
        Refuse(member, JsonValue::Shown(*value), "a string");
        return {};
    }
    return value->get<std::string>();
}

PlayItemReader PlayItemReader::Items(std::string_view member) {
    const nlohmann::json* value = Next(member);
    if (value && !value->is_array()) Refuse(member, JsonValue::Shown(*value), "an array");
    // Sharing the failure means that a bad nested member also stops the outer reader.
    return PlayItemReader(value, 0, failure);
}

void PlayItemReader::End() {
    // After an earlier failure a count of leftover members would mean nothing.
    if (*failure || !item || !item->is_array() || at >= item->size()) return;
    *failure = fmt::format("it has {} members, expected {}", item->size(), at);
}
