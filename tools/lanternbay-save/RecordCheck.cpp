#include "lanternbay-save/RecordCheck.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "persistence/PositionString.h"

namespace RecordCheck {
namespace {

struct CountedList {
    std::int32_t DozerData::*count;
    TextList DozerData::*positions;
};

// The game restores a kind of power coin or big coins only when its count is above zero, so a count that
// disagrees with its list leaves coins out or claims coins that are not there.
constexpr CountedList kCountedLists[] = {
    {&DozerData::coins, &DozerData::list_CoinPositions},
    {&DozerData::bigCoins, &DozerData::list_BigCoinPositions},
    {&DozerData::redCoins, &DozerData::list_RedCoinPositions},
    {&DozerData::greenCoins, &DozerData::list_GreenCoinPositions},
    {&DozerData::blueCoins, &DozerData::list_BlueCoinPositions},
    {&DozerData::purpleCoins, &DozerData::list_PurpleCoinPositions},
    {&DozerData::pinkCoins, &DozerData::list_PinkCoinPositions},
};

std::string_view NameOf(std::int32_t DozerData::*count) {
    for (const DozerDataMember& member : kDozerDataMembers) {
        if (member.count == count) return member.name;
    }
    return {};
}

std::string_view NameOf(TextList DozerData::*texts) {
    for (const DozerDataMember& member : kDozerDataMembers) {
        if (member.texts == texts) return member.name;
    }
    return {};
}

std::string Plural(std::size_t count, std::string_view noun) {
    return fmt::format("{} {}{}", count, noun, count == 1 ? "" : "s");
}

/// The text quoted as JSON writes it, cut short when long: a fault line stays one readable line.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    const bool cut = text.size() > kShown;
    const std::string shown = nlohmann::json(std::string(text.substr(0, cut ? kShown : text.size())))
                                  .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return cut ? shown + "..." : shown;
}

/// Why the game cannot read `text` as a position, or empty when it can.
std::optional<std::string> PositionFault(std::string_view text, std::vector<std::string>& parts) {
    if (PositionString::Parse(text, parts)) return std::nullopt;
    if (text.empty()) return "is empty, not three numbers \"x y z\"";
    const std::size_t numbers = parts.size() < 3 ? parts.size() : 3;
    for (std::size_t i = 0; i < numbers; ++i) {
        if (parts[i].empty()) return fmt::format("{} does not parse: a space too many", Quoted(text));
        if (!PositionString::ParseNumber(parts[i])) {
            return fmt::format("{} does not parse: {} is not a number a position can hold", Quoted(text),
                               Quoted(parts[i]));
        }
    }
    return fmt::format("{} does not parse: it holds {} of the three numbers \"x y z\"", Quoted(text), numbers);
}

std::optional<std::string> PositionsFault(const DozerData& data, TextList DozerData::*positions,
                                          std::vector<std::string>& parts) {
    const TextList& list = data.*positions;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string entry = fmt::format("{}[{}]", NameOf(positions), i);
        if (!list[i]) return entry + " is null, not a position \"x y z\"";
        if (const std::optional<std::string> fault = PositionFault(*list[i], parts)) return entry + " " + *fault;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FirstFault(const DozerData& data) {
    std::vector<std::string> parts;
    for (const CountedList& counted : kCountedLists) {
        const std::size_t entries = (data.*counted.positions).size();
        if (data.*counted.count < 0 || static_cast<std::size_t>(data.*counted.count) != entries) {
            return fmt::format("{} is {} but {} holds {}", NameOf(counted.count), data.*counted.count,
                               NameOf(counted.positions), Plural(entries, "position"));
        }
        if (std::optional<std::string> fault = PositionsFault(data, counted.positions, parts)) return fault;
    }
    // Vehicles pair up by place: a position past the indexes, or an index without one, is a vehicle the
    // game leaves out.
    const std::size_t vehicles = data.list_VehicleIndexes.size();
    const std::size_t positions = data.list_VehiclePositions.size();
    if (vehicles != positions) {
        return fmt::format("list_VehiclePositions holds {} for the {} of list_VehicleIndexes",
                           Plural(positions, "position"), Plural(vehicles, "vehicle"));
    }
    return PositionsFault(data, &DozerData::list_VehiclePositions, parts);
}

}  // namespace RecordCheck
