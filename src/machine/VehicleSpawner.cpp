/*
 * Drops toy cars into the scene on a timer or on request. Start takes the spawn limits from
 * PlayfabManager when one exists, otherwise the fields keep their values, and draws the first
 * wait. When AdvanceDropTimer reports a drop, Update counts it, spawns a car, draws the next wait
 * and then has DataManager save.
 */
#include "machine/VehicleSpawner.h"

#include "backend/PlayfabManager.h"
#include "machine/CoinLedger.h"
#include "machine/DropTimer.h"
#include "persistence/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {

// Highest draw of each group, out of 0..100: chances 26, 20, 15, 12, 10, 8, 6 and 4 in 101.
constexpr std::array<int, VehicleSpawner::kGroupCount> kGroupUpperDraw{25, 45, 60, 72, 82, 90, 96, 100};
constexpr int kDrawEndExclusive = 101;

}  // namespace

int VehicleSpawner::GroupForDraw(int r) {
    // The bounds rise, so the first one not below the draw decides: 50 passes 25 and 45, stops at
    // 60 and gives group 3.
    for (int group = 0; group < kGroupCount; ++group) {
        if (r <= kGroupUpperDraw[static_cast<std::size_t>(group)]) return group + 1;
    }
    return kGroupCount;
}

const std::vector<Handle<GameObject>>& VehicleSpawner::Group(int group) const {
    switch (group) {
        case 1: return all_Group1Cars;
        case 2: return all_Group2Cars;
        case 3: return all_Group3Cars;
        case 4: return all_Group4Cars;
        case 5: return all_Group5Cars;
        case 6: return all_Group6Cars;
        case 7: return all_Group7Cars;
        default: return all_Group8Cars;
    }
}

void VehicleSpawner::Start() {
    if (const PlayfabManager* backend = PlayfabManager::Instance()) {
        const auto& settings = backend->playfabGameSettings;
        minTimToSpawn = static_cast<float>(settings.vehicleMinTimeSpawn);
        maxTimToSpawn = static_cast<float>(settings.vehicleMaxTimeSpawn);
        maxVehiclesAllowed = settings.maxVehicleAllowed;
    }
    timeToSpawnItem = Random::Range(minTimToSpawn, maxTimToSpawn);
}

void VehicleSpawner::Update() {
    if (!AdvanceDropTimer(currentTime, timeToSpawnItem, currentOnMachine, maxVehiclesAllowed, Time::deltaTime())) {
        return;
    }
    // Counted here because SpawnCarFromRandomGroup leaves the count alone, and before the save, so
    // that the save follows the new count.
    currentOnMachine += 1;
    SpawnCarFromRandomGroup();
    timeToSpawnItem = Random::Range(minTimToSpawn, maxTimToSpawn);
    if (DataManager* data = DataManager::Instance()) data->SaveVehiclesOnMachine();
}

void VehicleSpawner::SpawnCarFromRandomGroup() {
    const std::vector<Handle<GameObject>>& cars = Group(GroupForDraw(Random::Range(0, kDrawEndExclusive)));
    if (cars.empty()) return;
    const GameObject* car = cars[static_cast<std::size_t>(Random::Range(0, static_cast<int>(cars.size())))].Get();
    const float x = Random::Range(carXMin, carXMax);
    const float z = Random::Range(carZMin, carZMax);
    // Kept in the field even when the chosen handle turns out empty and nothing is created.
    carSpawnPos = {x, kDropHeight, z};
    if (car) CoinLedger::RecordCreated(*Instantiate(*car, carSpawnPos, car->transform().rotation(), &gameObject()));
}
