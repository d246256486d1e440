#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class GameObject;

/// The vehicle container: drops toy vehicles of a rarity group chosen by weight, by a capped random timer
/// and on request. Every vehicle on the playfield is its child.
class VehicleSpawner final : public ComponentT<VehicleSpawner> {
public:
    static constexpr int kGroupCount = 8;

    std::int32_t maxVehiclesAllowed = 4;           ///< cap of the timed drop; replaced at start by the remote settings
    std::int32_t currentOnMachine = 0;             ///< the vehicle count, saved as "VehiclesOnMachine"
    std::vector<Handle<GameObject>> all_Vehicles;  ///< every vehicle template, indexed by CarValue::carIndex
    std::vector<Handle<GameObject>> all_Group1Cars;
    std::vector<Handle<GameObject>> all_Group2Cars;
    std::vector<Handle<GameObject>> all_Group3Cars;
    std::vector<Handle<GameObject>> all_Group4Cars;
    std::vector<Handle<GameObject>> all_Group5Cars;
    std::vector<Handle<GameObject>> all_Group6Cars;
    std::vector<Handle<GameObject>> all_Group7Cars;
    std::vector<Handle<GameObject>> all_Group8Cars;
    float carXMin = -2.0f;
    float carXMax = 2.0f;
    float carZMin = -2.0f;
    float carZMax = 0.5f;
    glm::vec3 carSpawnPos{0.0f};  ///< the last drop
    float currentTime = 0.0f;     ///< seconds toward the next timed drop
    float timeToSpawnItem = 45.0f;
    float minTimToSpawn = 75.0f;
    float maxTimToSpawn = 120.0f;

    /// Drops one vehicle from a group chosen by weight; the count is not changed.
    void SpawnCarFromRandomGroup();
    /// The rarity group (1..8) of a draw `r` from 0 to 100.
    static int GroupForDraw(int r);
    /// The templates of rarity group `group` (1..8; anything else is the eighth).
    const std::vector<Handle<GameObject>>& Group(int group) const;

    static constexpr float kDropHeight = 6.0f;

protected:
    void Start() override;
    void Update() override;
};
