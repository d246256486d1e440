/*
 * Keeps one entry per currency in a map and mirrors it to the preference store as text. Load
 * rebuilds the map from that text; Read, Sent and Confirmed each change one entry and finish in
 * Store, so the saved copy follows the map. A change goes through Sent first, which adds it to an
 * open amount, and then through Confirmed, which moves it into the confirmed balance.
 */
#include "backend/BackendLedger.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include <fmt/format.h>

#include "platform/storage/Preferences.h"

namespace {

struct Currency {
    const char* code;
    const char* key;
};
// Beside "Coins", "Gems" and "Level", which hold the device's own balances.
constexpr Currency kCurrencies[] = {{"CN", "BackendCoins"}, {"BL", "BackendGems"}, {"LV", "BackendLevel"}};

// "confirmed adding subtracting", three decimal numbers: one string, so one write keeps them consistent.
std::optional<BackendLedger::Entry> Parse(const std::string& text) {
    BackendLedger::Entry entry;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    std::int64_t confirmed = 0;
    // from_chars skips no blanks, so exactly one space must separate the numbers: "120 50 0" gives
    // confirmed 120, adding 50, subtracting 0, while a doubled space is rejected.
    for (std::int64_t* field : {&confirmed, &entry.adding, &entry.subtracting}) {
        if (field != &confirmed) {
            if (at == end || *at != ' ') return std::nullopt;
            ++at;
        }
        const std::from_chars_result read = std::from_chars(at, end, *field);
        if (read.ec != std::errc{}) return std::nullopt;
        at = read.ptr;
    }
    if (at != end || entry.adding < 0 || entry.subtracting < 0) return std::nullopt;
    if (confirmed < std::numeric_limits<std::int32_t>::min() || confirmed > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    entry.confirmed = static_cast<std::int32_t>(confirmed);
    return entry;
}

}  // namespace

std::string BackendLedger::KeyOf(const std::string& code) {
    for (const Currency& currency : kCurrencies) {
        if (code == currency.code) return currency.key;
    }
    return {};
}

void BackendLedger::Load() {
    // Without the clear, a currency whose stored text no longer parses would keep its old entry.
    entries.clear();
    for (const Currency& currency : kCurrencies) {
        if (const std::optional<Entry> entry = Parse(Preferences::GetString(currency.key))) {
            entries[currency.code] = *entry;
        }
    }
}

const BackendLedger::Entry* BackendLedger::Find(const std::string& code) const {
    const auto found = entries.find(code);
    return found == entries.end() ? nullptr : &found->second;
}

void BackendLedger::Read(const std::string& code, std::int32_t balance) {
    entries[code] = Entry{balance, 0, 0};
    Store(code);
}

void BackendLedger::Sent(const std::string& code, std::int32_t change) {
    // The change is widened before it is negated, since the lowest 32-bit value has no positive
    // counterpart. A change of -30 adds 30 to subtracting.
    Entry& entry = entries[code];
    (change >= 0 ? entry.adding : entry.subtracting) += change >= 0 ? change : -std::int64_t{change};
    Store(code);
}

void BackendLedger::Confirmed(const std::string& code, std::int32_t change) {
    Entry& entry = entries[code];
    const std::int64_t confirmed = std::int64_t{entry.confirmed} + change;
    entry.confirmed = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        confirmed, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    std::int64_t& open = change >= 0 ? entry.adding : entry.subtracting;
    // With confirmed 100 and subtracting 30, a change of -30 leaves 70 and 0. The floor matters
    // when Read has already zeroed the open amounts: Parse refuses negative ones.
    open = std::max<std::int64_t>(0, open - (change >= 0 ? change : -std::int64_t{change}));
    Store(code);
}

void BackendLedger::Store(const std::string& code) {
    const std::string key = KeyOf(code);
    // A code outside the table lives in memory only.
    if (key.empty()) return;
    const Entry& entry = entries[code];
    Preferences::SetString(key, fmt::format("{} {} {}", entry.confirmed, entry.adding, entry.subtracting));
}
