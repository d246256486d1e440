#include "persistence/DataManager.h"

#include <algorithm>

#include "analytics/SingularManager.h"
#include "backend/PlayfabManager.h"
#include "machine/CoinParent.h"
#include "machine/GameManager.h"
#include "machine/VehicleSpawner.h"
#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"
#include "progression/LevelManager.h"
#include "ui/UIManager.h"

namespace {
constexpr const char* kKeyCoins = "Coins";
constexpr const char* kKeyGems = "Gems";
constexpr const char* kKeyLevel = "Level";
constexpr const char* kKeyLevelProgression = "LevelProgression";
constexpr const char* kKeyPowerCoins = "PowerCoinsOnMachine";
constexpr const char* kKeyVehicles = "VehiclesOnMachine";
constexpr const char* kKeySound = "Sound";
}  // namespace

void DataManager::Awake() { RegisterInstance(this); }

// The start-up step: the wallet and the on-machine counters of a returning player, or the first-run values;
// the pusher starts once they are in place.
void DataManager::Start() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    CoinParent* coinHandler = game->coinHandler.Get();
    VehicleSpawner* vehicles = game->vehicle.Get();
    if (Preferences::HasKey(kKeyCoins)) {
        game->coins = Preferences::GetInt(kKeyCoins);
        if (coinHandler) coinHandler->currentOnMachine = Preferences::GetInt(kKeyPowerCoins);
        if (vehicles) vehicles->currentOnMachine = Preferences::GetInt(kKeyVehicles);
        soundValue = Preferences::GetInt(kKeySound);
    } else {
        Preferences::SetInt(kKeyCoins, game->coins);
        Preferences::SetInt(kKeyPowerCoins, 0);
        Preferences::SetInt(kKeyVehicles, 0);
        Preferences::SetInt(kKeySound, soundValue);
    }
    game->StartMover();
    Log::Info("No data found");
}

void DataManager::SaveCoinData() {
    if (const GameManager* game = GameManager::Instance()) Preferences::SetInt(kKeyCoins, game->coins);
}

void DataManager::SaveGemsData() { Preferences::SetInt(kKeyGems, gems); }

void DataManager::AddGems(std::int32_t amount) {
    gems += amount;
    if (UIManager* ui = UIManager::Instance()) ui->UpdateDiamondAmount();
    SaveGemsData();
    if (PlayfabManager* backend = PlayfabManager::Instance()) backend->AddGems(amount);
}

void DataManager::SaveLevel() {
    if (const LevelManager* levels = LevelManager::Instance()) Preferences::SetInt(kKeyLevel, levels->currentLevel);
}

void DataManager::SaveLevelProgression() {
    if (const LevelManager* levels = LevelManager::Instance()) {
        Preferences::SetInt(kKeyLevelProgression, levels->currentPoints);
    }
}

void DataManager::SavePowereCoinsOnMachine() {
    const GameManager* game = GameManager::Instance();
    if (const CoinParent* coinHandler = game ? game->coinHandler.Get() : nullptr) {
        Preferences::SetInt(kKeyPowerCoins, coinHandler->currentOnMachine);
    }
}

void DataManager::SaveVehiclesOnMachine() {
    const GameManager* game = GameManager::Instance();
    if (const VehicleSpawner* vehicles = game ? game->vehicle.Get() : nullptr) {
        Preferences::SetInt(kKeyVehicles, vehicles->currentOnMachine);
    }
}

void DataManager::CheckAndAddCar(std::int32_t index) {
    Log::Info("Index : {}", index);
    auto& collected = list_CollectedVehicleIndexes;
    if (std::find(collected.begin(), collected.end(), index) != collected.end()) return;
    if (collected.empty()) {
        Log::Info("List empty adding car");
    } else {
        Log::Info("Does not have this car , add it");
    }
    collected.push_back(index);
    if (SingularManager* analytics = SingularManager::Instance()) analytics->CarCollected(index);
}
