#pragma once

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "persistence/DozerData.h"
#include "persistence/PositionString.h"

/// Records for tests, benchmarks and fuzz seeds.
namespace DozerDataSamples {

/// A playfield like the game's: `normalCoins` coins, a few of every power kind, `vehicles` vehicles and a
/// dozen collected ones, with position strings as the snapshot writes them.
inline DozerData Realistic(int normalCoins, int vehicles, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> across(-2.3f, 2.3f);
    std::uniform_real_distribution<float> up(0.05f, 1.2f);
    std::uniform_real_distribution<float> along(-6.0f, 6.2f);
    const auto position = [&] { return PositionString::Format({across(random), up(random), along(random)}); };
    const auto fill = [&](std::int32_t& count, TextList& list, int entries) {
        for (int i = 0; i < entries; ++i) list.emplace_back(position());
        count = entries;
    };
    DozerData data;
    fill(data.coins, data.list_CoinPositions, normalCoins);
    fill(data.bigCoins, data.list_BigCoinPositions, 4);
    fill(data.redCoins, data.list_RedCoinPositions, 2);
    fill(data.greenCoins, data.list_GreenCoinPositions, 3);
    fill(data.blueCoins, data.list_BlueCoinPositions, 1);
    fill(data.purpleCoins, data.list_PurpleCoinPositions, 2);
    fill(data.pinkCoins, data.list_PinkCoinPositions, 3);
    for (int i = 0; i < vehicles; ++i) {
        data.list_VehicleIndexes.push_back(static_cast<std::int32_t>(random() % 30));
        data.list_VehiclePositions.emplace_back(position());
    }
    for (int i = 0; i < 12; ++i) data.list_CollectedVehicleIndexes.push_back((i * 7) % 30);
    return data;
}

/// What the game never writes but a file may hold: non-ASCII and long texts, empty texts, nulls inside the
/// size, equal texts in several lists, counts that disagree with their lists, extreme integers.
inline DozerData Awkward() {
    DozerData data;
    data.coins = std::numeric_limits<std::int32_t>::max();
    data.bigCoins = std::numeric_limits<std::int32_t>::min();
    data.redCoins = -1;
    data.list_CoinPositions = {"1,5 2,25 -3",
                               "\xC3\xBC\xC3\x9F 0 0",
                               "\xE2\x88\x92"
                               "1 0 0",
                               "\xF0\x9F\x98\x80",
                               "",
                               ""};
    data.list_BigCoinPositions = {std::string(200, 'x'), std::string(16500, 'y')};
    data.list_PinkCoinPositions = {"1 2 3", std::nullopt, std::nullopt};
    data.list_GreenCoinPositions = {std::nullopt, "0 0.5 -1", std::nullopt, std::nullopt, "0 0.5 -1"};
    data.list_VehiclePositions = {"0 0.5 -1", ""};
    data.list_VehicleIndexes = {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    data.list_CollectedVehicleIndexes = {0, -5, 29};
    return data;
}

}  // namespace DozerDataSamples
