#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "persistence/DozerData.h"
#include "platform/core/Component.h"
#include "platform/core/Result.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"

struct PlayerBalances;
/// The player data store of the game scene: the player's counters in the preference store, written as they
/// change, and the record of the data file (the playfield snapshot and the collected vehicles). Its start-up
/// step tells a first run from a returning player, rebuilds the playfield and then starts the machine.
class DataManager final : public ComponentT<DataManager>, public SingleInstance<DataManager> {
public:
    std::int32_t gems = 5;        ///< the second currency, shown as bills; stored as "Gems"
    std::int32_t musicValue = 1;  ///< 1: background music on, 0: off; stored as "Music"
    std::int32_t soundValue = 1;  ///< 1: sound effects on, 0: off; stored as "Sound"
    /// The record of the data file; replaced whole by the one read at start.
    DozerData data;

    static constexpr std::string_view key_Coins = "Coins";
    static constexpr std::string_view key_Gems = "Gems";
    static constexpr std::string_view key_Level = "Level";
    static constexpr std::string_view key_Music = "Music";
    static constexpr std::string_view key_Sound = "Sound";
    static constexpr std::string_view key_LevelProgression = "LevelProgression";
    static constexpr std::string_view key_PowerCoinsOnMachine = "PowerCoinsOnMachine";
    static constexpr std::string_view key_VehiclesOnMachine = "VehiclesOnMachine";
    /// The data file, in the persistent data folder.
    static constexpr std::string_view kDataFileName = "DozerData.dat";
    /// Game seconds from the rebuilt playfield to the pusher's start and the audio's return.
    static constexpr float kRestoreSettleSeconds = 2.0f;

    /// "Coins" = GameManager::coins.
    void SaveCoinData();
    /// "Gems" = gems.
    void SaveGemsData();
    /// Adds gems, shows and stores the balance, and tells the backend.
    void AddGems(std::int32_t amount);
    /// Takes gems (callers check the balance first), shows and stores the balance, and tells the backend.
    void RemoveGems(std::int32_t amount);
    /// "LevelProgression" = LevelManager::currentPoints.
    void SaveLevelProgression();
    /// "Level" = LevelManager::currentLevel.
    void SaveLevel();
    /// "PowerCoinsOnMachine" = the coin container's power-coin count.
    void SavePowereCoinsOnMachine();
    /// "VehiclesOnMachine" = the vehicle container's vehicle count.
    void SaveVehiclesOnMachine();
    /// "Music" = musicValue.
    void UpdateMusicValue();
    /// "Sound" = soundValue.
    void UpdateSoundValue();
    /// Adds a collected vehicle to the collection once, then writes the data file.
    void CheckAndAddCar(std::int32_t index);
    /// Writes the whole record to the data file, atomically: a kill mid-save leaves the previous file.
    void SaveMyData();
    /// Replaces `data` with the data file's record. A file that cannot be read is logged and moved aside
    /// (never deleted), `data` stays as it was, and the result is false.
    bool LoadMyData();

    /// Why the last write of the data file failed; null once one succeeded.
    const Error* DataFileUnsaved() const { return dataFileError ? &*dataFileError : nullptr; }

    /// Where the data file lives: the data folder (created when missing) and kDataFileName.
    static Result<std::filesystem::path> DataFilePath();

protected:
    void Awake() override;
    void Start() override;

private:
    /// Coins, gems and level from the store that knows them (the backend manager's rule), then the rest.
    void TakeStartBalances();
    void ApplyBalances(const PlayerBalances& balances);
    void TakeOverReturningPlayer(const PlayerBalances& start);
    void RebuildFromBackend(const PlayerBalances& start);
    void WriteFirstRunValues();
    /// All eight keys, with the counters on the machine at 0 and the audio switches as they are.
    void WriteEveryKey(std::int32_t coins, std::int32_t level, std::int32_t levelProgression);
    void RefreshDisplay();
    void PlayBackgroundMusic();
    /// The pusher moves and the audio returns: the end of the start-up step.
    void StartMachine();
    Routine StartMachineAfterRestore();
    void MoveAsideUnreadable(const std::filesystem::path& path);

    std::optional<Error> dataFileError;  // a failed save is logged once until a save succeeds again
};
