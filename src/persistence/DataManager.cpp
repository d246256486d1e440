/*
 * Restores the player's state at start-up and keeps it stored afterwards. Balances, level
 * progress, sound settings and on-machine counts live in Preferences, while the DozerData record
 * lives in a file of its own. Start settles the balances first, then loads the file, hands it to
 * the GameManager and sets the machine going. Later changes go through the Save, Update and gem
 * methods, which write single keys, or through SaveMyData, which writes the whole record. Other
 * managers are looked up on each use, and a step whose manager is absent is skipped.
 */
#include "persistence/DataManager.h"

#include <algorithm>
#include <system_error>

#include "analytics/SingularManager.h"
#include "backend/PlayfabManager.h"
#include "backend/StorePrecedence.h"
#include "machine/CoinParent.h"
#include "machine/GameManager.h"
#include "machine/VehicleSpawner.h"
#include "persistence/DataFile.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/device/DataFolder.h"
#include "platform/storage/DamagedFile.h"
#include "platform/storage/Preferences.h"
#include "progression/LevelManager.h"
#include "progression/LevelTable.h"
#include "ui/SoundManager.h"
#include "ui/UIManager.h"

void DataManager::Awake() { RegisterInstance(this); }

// The start-up step. The audio stays muted and the pusher still until the playfield is back in place.
void DataManager::Start() {
    Audio::SetMasterVolume(0.0f);
    // Runs whether or not a data file exists, since the balances do not come from it.
    TakeStartBalances();
    const Result<std::filesystem::path> path = DataFilePath();
    if (!path) Log::Error("no data folder, the machine will not be kept: {}", path.error().message);
    // With the error code, a failed check counts as no file instead of throwing.
    std::error_code error;
    if (path && std::filesystem::exists(*path, error)) {
        Log::Info("loading game Data..");
        if (LoadMyData()) {
            if (GameManager* game = GameManager::Instance()) {
                game->LoadCoinsFromData();
                game->LoadVehiclesFromData();
                game->LoadPusherFromData();
            }
            // The coroutine starts the machine later, so this path must return before the direct
            // StartMachine call below.
            StartCoroutine(StartMachineAfterRestore());
            return;
        }
    }
    // Reached with no data folder, no file or a file that did not load. The volume set to zero
    // above is raised again here.
    StartMachine();
    Log::Info("No data found");
}

// Which store the coins, gems and level come from is the backend manager's rule (StorePrecedence). The balances
// and its record of the backend are written in one batch, so that a kill keeps both or neither.
void DataManager::TakeStartBalances() {
    std::optional<PlayerBalances> device;
    // The coins key stands for the whole set: without it the device counts as having no balances,
    // even if other keys exist.
    if (Preferences::HasKey(key_Coins)) {
        device = PlayerBalances{Preferences::GetInt(key_Coins), Preferences::GetInt(key_Gems),
                                Preferences::GetInt(key_Level)};
    }
    PlayfabManager* backend = PlayfabManager::Instance();
    Preferences::Batch([&] {
        // Without a backend the device's balances stand. No result means a first run; a result is
        // applied over the device's other values if it has balances, and otherwise the store is
        // rebuilt from it.
        const std::optional<PlayerBalances> start = backend ? backend->TakeStartBalances(device) : device;
        if (!start) {
            WriteFirstRunValues();
        } else if (device) {
            TakeOverReturningPlayer(*start);
        } else {
            RebuildFromBackend(*start);
        }
    });
    // Comes after the batch, so the local writes have been made before anything is sent.
    if (backend) backend->SendDifferences();
}

// Changes only the live values; the callers do the storing. Gems are kept here, coins on the
// GameManager and the level on the LevelManager.
void DataManager::ApplyBalances(const PlayerBalances& balances) {
    gems = balances.gems;
    if (GameManager* game = GameManager::Instance()) game->coins = balances.coins;
    if (LevelManager* levels = LevelManager::Instance()) levels->currentLevel = balances.level;
}

// The rest only this device knows.
void DataManager::TakeOverReturningPlayer(const PlayerBalances& start) {
    // Must come before the three saves, which read the live values set here. In the other order
    // they would store the values from before the choice of balances.
    ApplyBalances(start);
    SaveGemsData();
    SaveCoinData();
    SaveLevel();
    GameManager* game = GameManager::Instance();
    if (LevelManager* levels = LevelManager::Instance())
        levels->currentPoints = Preferences::GetInt(key_LevelProgression);
    if (CoinParent* coinHandler = game ? game->coinHandler.Get() : nullptr) {
        coinHandler->currentOnMachine = Preferences::GetInt(key_PowerCoinsOnMachine);
    }
    if (VehicleSpawner* vehicles = game ? game->vehicle.Get() : nullptr) {
        vehicles->currentOnMachine = Preferences::GetInt(key_VehiclesOnMachine);
    }
    musicValue = Preferences::GetInt(key_Music);
    soundValue = Preferences::GetInt(key_Sound);
    if (musicValue == 1) PlayBackgroundMusic();
    RefreshDisplay();
}

// A returning player whose store on this device is gone: the backend's balances, the points of the levels
// reached, and the first-run values for what only the device kept; the store is whole again afterwards.
void DataManager::RebuildFromBackend(const PlayerBalances& start) {
    ApplyBalances(start);
    // Points come from the entry one below the current level: at level 5 they are the XP of level
    // 4. If the table has no such entry they stay 0.
    std::int32_t points = 0;
    if (const PlayfabLevelData* reached = LevelTable::Find(LevelTable::Current(), start.level - 1))
        points = reached->XP;
    if (LevelManager* levels = LevelManager::Instance()) levels->currentPoints = points;
    // Coins and level are passed from the balances, so they are stored correctly even when there
    // is no manager to hold them.
    WriteEveryKey(start.coins, start.level, points);
    if (musicValue == 1) PlayBackgroundMusic();
    RefreshDisplay();
}

void DataManager::WriteFirstRunValues() {
    const GameManager* game = GameManager::Instance();
    // A first run stores the GameManager's own starting coins, or 0 without one, at level 1 with
    // no points.
    WriteEveryKey(game ? game->coins : 0, 1, 0);
    PlayBackgroundMusic();
}

// Gems, music and sound are taken from the members, so those must be set before the call. Both
// on-machine counts are reset to 0. Writing the coins key also makes the next start see this
// device as having balances.
void DataManager::WriteEveryKey(std::int32_t coins, std::int32_t level, std::int32_t levelProgression) {
    Preferences::SetInt(key_Coins, coins);
    Preferences::SetInt(key_Gems, gems);
    Preferences::SetInt(key_Level, level);
    Preferences::SetInt(key_LevelProgression, levelProgression);
    Preferences::SetInt(key_VehiclesOnMachine, 0);
    Preferences::SetInt(key_PowerCoinsOnMachine, 0);
    Preferences::SetInt(key_Music, musicValue);
    Preferences::SetInt(key_Sound, soundValue);
}

// Only shows what the managers already hold, so balances and points have to be in place first.
void DataManager::RefreshDisplay() {
    UIManager* ui = UIManager::Instance();
    if (ui) ui->UpdateCoinAmount();
    if (ui) ui->UpdateDiamondAmount();
    if (LevelManager* levels = LevelManager::Instance()) levels->GetLevelXP();
    if (ui) ui->UpdateSliderValue();
}

void DataManager::PlayBackgroundMusic() {
    const SoundManager* sound = SoundManager::Instance();
    if (AudioSource* music = sound ? sound->audio_BGMusic.Get() : nullptr) music->Play();
}

// The last step of both start-up paths: the pusher moves first, then the sound comes back.
void DataManager::StartMachine() {
    if (GameManager* game = GameManager::Instance()) game->StartMover();
    Audio::SetMasterVolume(1.0f);
}

// Restored objects keep still for a moment before the pusher shoves them.
Routine DataManager::StartMachineAfterRestore() {
    // Start has already returned by now; the sound stays muted and the pusher waits until this
    // delay ends.
    co_await Wait(kRestoreSettleSeconds);
    StartMachine();
}

// Without a GameManager the stored amount is left as it was, not overwritten with 0. The other
// saves that read from a manager do the same.
void DataManager::SaveCoinData() {
    if (const GameManager* game = GameManager::Instance()) Preferences::SetInt(key_Coins, game->coins);
}

void DataManager::SaveGemsData() { Preferences::SetInt(key_Gems, gems); }

// The new total is stored locally before the backend hears of it. The backend gets the change, not
// the total: going from 10 to 15 sends 5.
void DataManager::AddGems(std::int32_t amount) {
    gems += amount;
    if (UIManager* ui = UIManager::Instance()) ui->UpdateDiamondAmount();
    SaveGemsData();
    if (PlayfabManager* backend = PlayfabManager::Instance()) backend->AddGems(amount);
}

// The amount is given as a positive number. Removing 3 from 10 stores 7 and passes 3 to the
// backend, not -3.
void DataManager::RemoveGems(std::int32_t amount) {
    gems -= amount;
    if (UIManager* ui = UIManager::Instance()) ui->UpdateDiamondAmount();
    SaveGemsData();
    if (PlayfabManager* backend = PlayfabManager::Instance()) backend->SubstractGems(amount);
}

void DataManager::SaveLevel() {
    if (const LevelManager* levels = LevelManager::Instance()) Preferences::SetInt(key_Level, levels->currentLevel);
}

void DataManager::SaveLevelProgression() {
    if (const LevelManager* levels = LevelManager::Instance()) {
        Preferences::SetInt(key_LevelProgression, levels->currentPoints);
    }
}

// The count belongs to the coin handler, so a missing GameManager or handler leaves the stored
// number alone.
void DataManager::SavePowereCoinsOnMachine() {
    const GameManager* game = GameManager::Instance();
    if (const CoinParent* coinHandler = game ? game->coinHandler.Get() : nullptr) {
        Preferences::SetInt(key_PowerCoinsOnMachine, coinHandler->currentOnMachine);
    }
}

void DataManager::SaveVehiclesOnMachine() {
    const GameManager* game = GameManager::Instance();
    if (const VehicleSpawner* vehicles = game ? game->vehicle.Get() : nullptr) {
        Preferences::SetInt(key_VehiclesOnMachine, vehicles->currentOnMachine);
    }
}

void DataManager::UpdateMusicValue() { Preferences::SetInt(key_Music, musicValue); }

void DataManager::UpdateSoundValue() { Preferences::SetInt(key_Sound, soundValue); }

// Keeps each index in the list at most once. With 4 and 7 collected, 7 adds nothing, while 9 is
// appended and reported to analytics. The record is saved in both cases.
void DataManager::CheckAndAddCar(std::int32_t index) {
    Log::Info("Index : {}", index);
    IndexList& collected = data.list_CollectedVehicleIndexes;
    const bool wasEmpty = collected.empty();
    if (!wasEmpty && std::find(collected.begin(), collected.end(), index) != collected.end()) {
        SaveMyData();
        return;
    }
    // Only chooses the log text; the index is added either way.
    if (wasEmpty) {
        Log::Info("List empty adding car");
    } else {
        Log::Info("Does not have this car , add it");
    }
    collected.push_back(index);
    if (SingularManager* analytics = SingularManager::Instance()) analytics->CarCollected(index);
    SaveMyData();
}

Result<std::filesystem::path> DataManager::DataFilePath() { return DataFolder::File(kDataFileName); }

// Remembers the last failure so that a run of them is logged once: fail, fail, success, success
// gives one error and one "saved again" message.
void DataManager::SaveMyData() {
    const Result<std::filesystem::path> path = DataFilePath();
    // A missing folder is turned into a failed status, so it is reported the same way as a failed
    // write.
    const Status saved = path ? DataFile::Save(*path, data) : Status(path.error());
    if (!saved && !dataFileError) Log::Error("data file not saved: {}", saved.error().message);
    if (saved && dataFileError) Log::Info("data file saved again");
    dataFileError = saved ? std::nullopt : std::optional<Error>(saved.error());
}

// Returns true only when the whole file was decoded. Start relies on this before it restores
// anything from the record.
bool DataManager::LoadMyData() {
    const Result<std::filesystem::path> path = DataFilePath();
    if (!path) {
        Log::Error("data file not read: {}", path.error().message);
        return false;
    }
    Result<DozerData> loaded = DataFile::Load(*path);
    if (!loaded) {
        Log::Error("data file not read: {}", loaded.error().message);
        // Done for any load failure, but not for a missing path above, where there is no file to
        // move.
        MoveAsideUnreadable(*path);
        return false;
    }
    // The record is replaced only after a complete load, so a failure leaves the current one
    // unchanged.
    data = std::move(loaded).value();
    return true;
}

// The next save would replace the file: keep it, so that support can still look at it and repair it.
void DataManager::MoveAsideUnreadable(const std::filesystem::path& path) {
    // A failed move is only logged, and start-up goes on without the restored record.
    const Result<std::filesystem::path> aside = DamagedFile::MoveAside(path);
    if (!aside) {
        Log::Error("unreadable data file {} not moved aside: {}", path.string(), aside.error().message);
    } else {
        Log::Warn("unreadable data file kept as {}", aside->string());
    }
}
