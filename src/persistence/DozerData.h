#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A list of texts as the data file holds it; an entry may be null (the game never writes one, but a file may).
using TextList = std::vector<std::optional<std::string>>;
using IndexList = std::vector<std::int32_t>;

/// The record of the data file: the snapshot of the playfield and the collected vehicles. Members keep the
/// names and order of the file, so the stream and the JSON of lanternbay-save name them the same way.
struct DozerData {
    std::int32_t coins = 0;  ///< entries in list_CoinPositions (coins on the playfield, not the wallet)
    std::int32_t bigCoins = 0;
    std::int32_t redCoins = 0;
    std::int32_t greenCoins = 0;
    std::int32_t blueCoins = 0;
    std::int32_t purpleCoins = 0;
    std::int32_t pinkCoins = 0;
    TextList list_CoinPositions;  ///< one position string per coin
    TextList list_BigCoinPositions;
    TextList list_RedCoinPositions;
    TextList list_GreenCoinPositions;
    TextList list_BlueCoinPositions;
    TextList list_PurpleCoinPositions;
    TextList list_PinkCoinPositions;
    IndexList list_VehicleIndexes;   ///< template index of each vehicle on the playfield
    TextList list_VehiclePositions;  ///< position string of the vehicle at the same place in list_VehicleIndexes
    IndexList list_CollectedVehicleIndexes;  ///< every vehicle ever collected, once each, in order of first collection

    bool operator==(const DozerData&) const = default;
};

/// The most objects a record may put back on the playfield: far above any real machine (a few hundred coins and a
/// handful of vehicles) and low enough that restoring them never stalls the game. The reader refuses a record past
/// them, and the restore stops there.
inline constexpr std::size_t kMaxRestoredCoins = 4000;    ///< the seven coin lists together
inline constexpr std::size_t kMaxRestoredVehicles = 100;  ///< list_VehicleIndexes and list_VehiclePositions each

/// One member of DozerData: its name in the file and where it lives; exactly one of the three pointers is set.
struct DozerDataMember {
    std::string_view name;
    std::int32_t DozerData::*count = nullptr;
    TextList DozerData::*texts = nullptr;
    IndexList DozerData::*indexes = nullptr;
};

/// The 17 members in declaration order, which is also their order in the stream.
inline constexpr std::array<DozerDataMember, 17> kDozerDataMembers{{
    {"coins", &DozerData::coins},
    {"bigCoins", &DozerData::bigCoins},
    {"redCoins", &DozerData::redCoins},
    {"greenCoins", &DozerData::greenCoins},
    {"blueCoins", &DozerData::blueCoins},
    {"purpleCoins", &DozerData::purpleCoins},
    {"pinkCoins", &DozerData::pinkCoins},
    {"list_CoinPositions", nullptr, &DozerData::list_CoinPositions},
    {"list_BigCoinPositions", nullptr, &DozerData::list_BigCoinPositions},
    {"list_RedCoinPositions", nullptr, &DozerData::list_RedCoinPositions},
    {"list_GreenCoinPositions", nullptr, &DozerData::list_GreenCoinPositions},
    {"list_BlueCoinPositions", nullptr, &DozerData::list_BlueCoinPositions},
    {"list_PurpleCoinPositions", nullptr, &DozerData::list_PurpleCoinPositions},
    {"list_PinkCoinPositions", nullptr, &DozerData::list_PinkCoinPositions},
    {"list_VehicleIndexes", nullptr, nullptr, &DozerData::list_VehicleIndexes},
    {"list_VehiclePositions", nullptr, &DozerData::list_VehiclePositions},
    {"list_CollectedVehicleIndexes", nullptr, nullptr, &DozerData::list_CollectedVehicleIndexes},
}};
