#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

/// The player data store of the game scene: writes the player's counters to the preference store as they
/// change and keeps the list of collected vehicles.
class DataManager final : public ComponentT<DataManager>, public SingleInstance<DataManager> {
public:
    std::int32_t gems = 5;        ///< the second currency, shown as bills; stored as "Gems"
    std::int32_t soundValue = 1;  ///< 1: sound effects on, 0: off; stored as "Sound"
    /// Indexes into VehicleSpawner::all_Vehicles of every vehicle collected, in order of first collection.
    std::vector<std::int32_t> list_CollectedVehicleIndexes;

    /// "Coins" = GameManager::coins.
    void SaveCoinData();
    /// "Gems" = gems.
    void SaveGemsData();
    /// Adds gems, shows and stores the balance, and tells the backend.
    void AddGems(std::int32_t amount);
    /// "LevelProgression" = LevelManager::currentPoints.
    void SaveLevelProgression();
    /// "Level" = LevelManager::currentLevel.
    void SaveLevel();
    /// "PowerCoinsOnMachine" = the coin container's power-coin count.
    void SavePowereCoinsOnMachine();
    /// "VehiclesOnMachine" = the vehicle container's vehicle count.
    void SaveVehiclesOnMachine();
    /// Adds a collected vehicle to the collection once.
    void CheckAndAddCar(std::int32_t index);

protected:
    void Awake() override;
    void Start() override;
};
