/*
 * Turns JSON text into configuration records by parsing it into a tree and walking that tree with
 * the ReadValue overloads. The type of the target selects the overload: lists and records call
 * ReadValue again for their parts, down to numbers and texts. Records are driven by the Fields
 * tables, whose entries tie a member name to a reader and a number range. A path string grows
 * along the way, so that an error can name its place, and the first error ends the reading and is
 * returned to the caller.
 */
#include "backend/config/TitleDataReader.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <type_traits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"

namespace TitleDataReader {
namespace {

// Ordered, so that of several members naming one field the last one written wins.
using Json = nlohmann::ordered_json;
using Path = std::string;

// An empty path stands for the document root, whose messages get no prefix.
std::string Located(const Path& path, std::string_view message) {
    return path.empty() ? std::string(message) : fmt::format("{}: {}", path, message);
}

// The JSON library's type_name() is "number" for whole and fractional numbers alike, so 2.5 in XP
// reports "expected a whole number, got number".
Error WrongTypeError(const Path& path, std::string_view expected, const Json& value) {
    return Fail(WrongType, Located(path, fmt::format("expected {}, got {}", expected, value.type_name())));
}

// At the root the member stands alone, as in "tier1Level"; below it a dot joins the two, as in
// "tier1Level[3].XP".
Path MemberPath(const Path& parent, std::string_view member) {
    return parent.empty() ? std::string(member) : fmt::format("{}.{}", parent, member);
}

Path ElementPath(const Path& parent, std::size_t index) { return fmt::format("{}[{}]", parent, index); }

// Folds the letters A to Z only, independent of locale; other bytes must match exactly. "LEVEL"
// matches "level", while "levels" already fails on length.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

/// The whole numbers a member may hold, both ends included.
struct Allowed {
    // The default range is all of int32. Any narrower range must stay inside it, because ReadValue
    // casts an accepted number to int32 without a further check.
    std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    std::int64_t highest = std::numeric_limits<std::int32_t>::max();
};

// Every overload is declared before the record tables, which refer to them.
Status ReadValue(const Json& value, std::int32_t& field, const Path& path, Allowed allowed);
Status ReadValue(const Json& value, std::string& field, const Path& path);
Status ReadValue(const Json& value, std::map<std::string, std::string>& field, const Path& path);
template <class Element>
Status ReadValue(const Json& value, std::vector<Element>& field, const Path& path);
// The catch-all for records. Strings and maps go to the non-template overloads and vectors to the
// more specialised template, so a new field type without its own overload would land here and need
// a Fields table.
template <class Record>
Status ReadValue(const Json& value, Record& record, const Path& path);

// One row of a record's table. The plain function pointer hides the member's type, so number, text
// and list members can share one array.
template <class Record>
struct Field {
    std::string_view name;
    Status (*read)(const Json& value, Record& record, const Path& path, Allowed allowed);
    Allowed allowed;
};

// Extracts the owning class from a member pointer's type, so Bind needs no separate argument for
// the record.
template <class MemberPointer>
struct MemberTraits;
template <class Record, class Value>
struct MemberTraits<Value Record::*> {
    using Owner = Record;
};

/// A member read by name; a whole number must lie within `allowed`.
template <auto Member>
constexpr auto Bind(std::string_view name, Allowed allowed = {}) {
    using Record = typename MemberTraits<decltype(Member)>::Owner;
    // The lambda captures nothing, since Member is a template argument; that lets it convert to
    // the function pointer in Field.
    return Field<Record>{
        name,
        [](const Json& value, Record& record, const Path& path, Allowed range) {
            // Decided at compile time, because only the int32 overload takes a range. For other
            // members the range is dropped.
            if constexpr (std::is_same_v<std::remove_reference_t<decltype(record.*Member)>, std::int32_t>) {
                return ReadValue(value, record.*Member, path, range);
            } else {
                return ReadValue(value, record.*Member, path);
            }
        },
        allowed};
}

// What each number in the title data may be: wide enough for any tuning, narrow enough that no value can stall
// the machine (a vehicle a frame without end), pay a negative reward or break an event's name.
constexpr Allowed kLevels{0, 100000};
constexpr Allowed kCoins{0, 1000000};
// The upper end stays below the int32 maximum of 2147483647, so a total of 2000000000 still fits
// its field.
constexpr Allowed kPoints{0, 2000000000};
constexpr Allowed kSeconds{0, 86400};

// Left undefined, so reading a record type without a table fails to compile.
template <class Record>
struct Fields;

template <>
struct Fields<PlayfabLevelData> {
    static constexpr std::array list{Bind<&PlayfabLevelData::Level>("Level", kLevels),
                                     Bind<&PlayfabLevelData::Reward>("Reward", kCoins),
                                     Bind<&PlayfabLevelData::XP>("XP", kPoints)};
};

template <>
struct Fields<PlayfabAchievementsData> {
    // coinNeed may reach the int32 maximum itself, the widest upper end the cast in ReadValue
    // allows.
    static constexpr std::array list{Bind<&PlayfabAchievementsData::Achievement>("Achievement", {0, 1000}),
                                     Bind<&PlayfabAchievementsData::trophyNeed>("trophyNeed", {0, 1000}),
                                     Bind<&PlayfabAchievementsData::levelNeed>("levelNeed", kLevels),
                                     Bind<&PlayfabAchievementsData::coinNeed>("coinNeed", {0, 2147483647})};
};

template <>
struct Fields<PlayfabSurpriseStages> {
    static constexpr std::array list{Bind<&PlayfabSurpriseStages::level>("level", kLevels),
                                     Bind<&PlayfabSurpriseStages::url>("url")};
};

template <>
struct Fields<PlayfabGameSettings> {
    // As many vehicles as a saved playfield may hold; a gift at most every ten seconds.
    static constexpr std::array list{
        Bind<&PlayfabGameSettings::maxVehicleAllowed>("maxVehicleAllowed", {0, 100}),
        Bind<&PlayfabGameSettings::vehicleMinTimeSpawn>("vehicleMinTimeSpawn", kSeconds),
        Bind<&PlayfabGameSettings::vehicleMaxTimeSpawn>("vehicleMaxTimeSpawn", kSeconds),
        Bind<&PlayfabGameSettings::coinRewardFrequency>("coinRewardFrequency", {10, 86400}),
        Bind<&PlayfabGameSettings::coinRewardMin>("coinRewardMin", kCoins),
        Bind<&PlayfabGameSettings::coinRewardMax>("coinRewardMax", kCoins),
        Bind<&PlayfabGameSettings::needyCoinRewardMin>("needyCoinRewardMin", kCoins),
        Bind<&PlayfabGameSettings::needyCoinRewardMax>("needyCoinRewardMax", kCoins)};
};

template <>
struct Fields<PlayfabTiers> {
    // Letter case is ignored for these list names, but the country codes inside are map keys and
    // are kept as written.
    static constexpr std::array list{Bind<&PlayfabTiers::Tier1>("Tier1"), Bind<&PlayfabTiers::Tier2>("Tier2"),
                                     Bind<&PlayfabTiers::Tier3>("Tier3")};
};

template <>
struct Fields<PlayfabTierLevels> {
    // These members are vectors of records, so each row is read through Fields<PlayfabLevelData>
    // and its errors carry the list name and index.
    static constexpr std::array list{Bind<&PlayfabTierLevels::tier1Level>("tier1Level"),
                                     Bind<&PlayfabTierLevels::tier2Level>("tier2Level"),
                                     Bind<&PlayfabTierLevels::tier3Level>("tier3Level")};
};

template <>
struct Fields<PlayfabTierAchievements> {
    static constexpr std::array list{Bind<&PlayfabTierAchievements::tier1Achievements>("tier1Achievements"),
                                     Bind<&PlayfabTierAchievements::tier2Achievements>("tier2Achievements"),
                                     Bind<&PlayfabTierAchievements::tier3Achievements>("tier3Achievements")};
};

// The JSON library keeps non-negative integers as unsigned, negative ones as signed, and numbers
// with a fraction or exponent as floating point. Unsigned is tested first because
// is_number_integer() is true for it as well. The field is written after the checks, so a refused
// number leaves it unchanged.
Status ReadValue(const Json& value, std::int32_t& field, const Path& path, Allowed allowed) {
    const std::int64_t lowest = allowed.lowest;
    const std::int64_t highest = allowed.highest;
    const auto outOfRange = [&] {
        return Fail(OutOfRange, Located(path, fmt::format("expected a whole number from {} to {}, got {}", lowest,
                                                          highest, value.dump())));
    };
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        // Compared as unsigned before the cast: 18446744073709551615 would turn into -1 as a
        // signed number and be reported or accepted by the wrong rule. This relies on highest not
        // being negative.
        if (number > static_cast<std::uint64_t>(highest) || static_cast<std::int64_t>(number) < lowest) {
            return outOfRange();
        }
        field = static_cast<std::int32_t>(number);
        return {};
    }
    if (value.is_number_integer()) {
        const std::int64_t number = value.get<std::int64_t>();
        if (number < lowest || number > highest) return outOfRange();
        field = static_cast<std::int32_t>(number);
        return {};
    }
    if (value.is_number_float()) {
        // 250.0 is a whole number written by a spreadsheet; 2.5 is not.
        const double number = value.get<double>();
        if (std::trunc(number) != number) return WrongTypeError(path, "a whole number", value);
        // Checked before the cast, since converting a double that does not fit int32 is undefined.
        // With a range of 0 to 1000000, 250.0 is stored as 250 and 1e10 is refused.
        if (number < static_cast<double>(lowest) || number > static_cast<double>(highest)) return outOfRange();
        field = static_cast<std::int32_t>(number);
        return {};
    }
    // Null ends here too: a number may be left out, but not be null.
    return WrongTypeError(path, "a whole number", value);
}

Status ReadValue(const Json& value, std::string& field, const Path& path) {
    if (value.is_null()) {
        field.clear();
        return {};
    }
    // Numbers and booleans are refused, not converted to text.
    if (!value.is_string()) return WrongTypeError(path, "a string", value);
    field = value.get<std::string>();
    return {};
}

Status ReadValue(const Json& value, std::map<std::string, std::string>& field, const Path& path) {
    // Cleared first, so when "Tier1" and "tier1" both occur, the later list replaces the earlier
    // one instead of merging with it.
    field.clear();
    if (value.is_null()) return {};
    if (!value.is_object()) return WrongTypeError(path, "an object", value);
    for (auto member = value.begin(); member != value.end(); ++member) {
        std::string text;
        // A null text is stored as an empty one, so a country listed with null still counts as
        // listed.
        if (Status read = ReadValue(member.value(), text, MemberPath(path, member.key())); !read) return read;
        field[member.key()] = std::move(text);
    }
    return {};
}

template <class Element>
Status ReadValue(const Json& value, std::vector<Element>& field, const Path& path) {
    field.clear();
    if (value.is_null()) return {};
    if (!value.is_array()) return WrongTypeError(path, "an array", value);
    field.reserve(value.size());
    for (std::size_t index = 0; index < value.size(); ++index) {
        // A fresh element per row, so a member missing from one row gets its default and not the
        // previous row's value.
        Element element{};
        if (Status read = ReadValue(value[index], element, ElementPath(path, index)); !read) return read;
        field.push_back(std::move(element));
    }
    return {};
}

template <class Record>
Status ReadValue(const Json& value, Record& record, const Path& path) {
    // Unlike a list, a record may not be null: a null third row gives "tier1Level[2]: expected an
    // object, got null".
    if (!value.is_object()) return WrongTypeError(path, "an object", value);
    for (auto member = value.begin(); member != value.end(); ++member) {
        // Document members form the outer loop, so a later member overwrites an earlier one for
        // the same field. A member without a match falls out of this loop and is skipped.
        for (const Field<Record>& field : Fields<Record>::list) {
            if (!SameNameIgnoringCase(member.key(), field.name)) continue;
            // The path uses the spelling found in the document, not the table's, so the message
            // can be searched for in the data.
            if (Status read = field.read(member.value(), record, MemberPath(path, member.key()), field.allowed);
                !read) {
                return read;
            }
            // Names within a table differ even without letter case, so no second match is
            // possible.
            break;
        }
    }
    return {};
}

// Replaces the parser's error code with InvalidJson and keeps its message.
Result<Json> Parse(std::string_view text) {
    Result<Json> document = JsonText::ParseOrdered(text);
    if (!document) return Fail(InvalidJson, document.error().message);
    return document;
}

// On failure the partly filled value is discarded, so callers get a complete record or an error.
// `expected` serves the null case alone; other mismatches are worded by ReadValue.
template <class Value>
Result<Value> ReadDocument(std::string_view text, std::string_view expected) {
    Result<Json> document = Parse(text);
    if (!document) return document.error();
    // A null document would leave nothing to apply; it is refused like any other wrong type.
    if (document->is_null()) return WrongTypeError("", expected, *document);
    Value value{};
    if (Status read = ReadValue(*document, value, ""); !read) return read.error();
    return value;
}

}  // namespace

Result<TitleData> ReadTitleData(std::string_view json) {
    Result<Json> document = Parse(json);
    if (!document) return document.error();
    if (!document->is_object()) return WrongTypeError("", "an object of key to text", *document);
    TitleData data;
    for (auto member = document->begin(); member != document->end(); ++member) {
        // Stricter than the map overload, which would accept null as an empty text. The texts stay
        // unparsed here; the other readers parse them one by one.
        if (!member.value().is_string()) {
            return WrongTypeError(member.key(), "the value as a string of text", member.value());
        }
        data[member.key()] = member.value().get<std::string>();
    }
    return data;
}

// An empty array succeeds here; ApplyGameSettings refuses it.
Result<std::vector<PlayfabGameSettings>> ReadGameSettings(std::string_view json) {
    return ReadDocument<std::vector<PlayfabGameSettings>>(json, "an array");
}

Result<PlayfabTiers> ReadTiers(std::string_view json) { return ReadDocument<PlayfabTiers>(json, "an object"); }

Result<PlayfabTierLevels> ReadTierLevels(std::string_view json) {
    return ReadDocument<PlayfabTierLevels>(json, "an object");
}

Result<PlayfabTierAchievements> ReadTierAchievements(std::string_view json) {
    return ReadDocument<PlayfabTierAchievements>(json, "an object");
}

// An empty array is a valid result and clears the stages when applied.
Result<std::vector<PlayfabSurpriseStages>> ReadSurpriseStages(std::string_view json) {
    return ReadDocument<std::vector<PlayfabSurpriseStages>>(json, "an array");
}

}  // namespace TitleDataReader
