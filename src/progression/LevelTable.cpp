/*
 * Finds rows in the player's level table by linear scan, so the rows need not be sorted. Results
 * point into the table passed in and become invalid when it is changed or destroyed.
 */
#include "progression/LevelTable.h"

#include <algorithm>

#include "backend/PlayfabManager.h"

namespace LevelTable {

const std::vector<PlayfabLevelData>& Current() {
    // Static, so the reference returned without a backend stays valid after the call.
    static const std::vector<PlayfabLevelData> none;
    const PlayfabManager* backend = PlayfabManager::Instance();
    return backend ? backend->currentLevelData : none;
}

const PlayfabLevelData* Find(const std::vector<PlayfabLevelData>& table, std::int32_t level) {
    const auto row = std::find_if(table.begin(), table.end(), [level](const auto& r) { return r.Level == level; });
    return row == table.end() ? nullptr : &*row;
}

const PlayfabLevelData* Top(const std::vector<PlayfabLevelData>& table) {
    // max_element keeps the first of equal rows, as the lookup of its XP must.
    const auto row =
        std::max_element(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.Level < b.Level; });
    return row == table.end() ? nullptr : &*row;
}

}  // namespace LevelTable
