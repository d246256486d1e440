#pragma once

#include <cstdint>
#include <string>

#include "backend/PendingTransfers.h"
#include "backend/PlayfabInitializer.h"
#include "backend/config/RemoteConfig.h"
#include "platform/core/SingleInstance.h"

struct GetTitleDataResult;
struct GetUserInventoryResult;

/// The backend manager: made in the start-up scene and kept across the change to the game scene. Logs in, holds
/// the remote configuration (the level table and game settings of the player's tier) and the backend's copy of the
/// player's coins, gems and level, and sends the game's changes to them as differences.
class PlayfabManager final : public ComponentT<PlayfabManager, PlayfabInitializer>,
                             public SingleInstance<PlayfabManager>,
                             public RemoteConfig {
public:
    std::string playerId;          ///< the device's unique identifier, recorded by Init
    std::int32_t playerCoins = 0;  ///< last known backend coin balance ("CN")
    std::int32_t playerBills = 0;  ///< last known backend gem balance ("BL")
    std::int32_t playerLevel = 1;  ///< last known backend level ("LV")
    bool inUse = false;            ///< a currency change is in flight

    /// Records the player id, then asks for the title data, the currencies and the level, without waiting.
    void Init() override;
    void GetTitleData();
    void OnTitleDataReceived(const GetTitleDataResult& result);
    /// The update prompt when the backend expects another version, otherwise the version checker goes.
    void CheckVersion();

    void GetVirtualCurrencies();
    void GetLevel();
    /// Brings the backend coin balance to the wallet; called by CurrencySyncer.
    void UpdateCoins();
    void AddCoins(std::int32_t amount);
    void SubstractCoins(std::int32_t amount);
    void AddGems(std::int32_t amount);
    void SubstractGems(std::int32_t amount);
    /// Brings the backend level up to `targetLevel`.
    void TargetLevel(std::int32_t targetLevel);

    void OnGetUserInventorySuccess(const GetUserInventoryResult& result, const PendingTransfers::ReadMark& mark);
    void OnGetUserInventorySuccessLevel(const GetUserInventoryResult& result, const PendingTransfers::ReadMark& mark);
    void OnSuccessTransfer();
    void OnSuccessTransferLevel();

    /// The login, the currencies or the level could not be had at start-up, so the game scene cannot open yet.
    bool StartupFailed() const { return startupFailed; }
    /// Logs in again and asks again for everything the start-up needs.
    void RetryStartup();
    /// No change is in flight and none has been lost: the backend holds what was last sent.
    bool InStep() const { return pending.Idle() && !pending.outOfStep; }

protected:
    void Awake() override;
    void Start() override;
    void SetPlayerCountry(std::string countryCode) override;
    void OnLoginFailed() override { startupFailed = true; }

private:
    enum class Direction { Add, Subtract };
    using TransferDone = void (PlayfabManager::*)();

    static bool IsLoggedIn();
    /// Sends one add or subtract of `amount` (positive) on `code` and keeps it in `pending` until it ends.
    void Transfer(const std::string& code, std::int32_t amount, Direction direction, TransferDone done);
    /// Starts an inventory read whose reply goes to `handler` with the read's mark.
    void ReadInventory(void (PlayfabManager::*handler)(const GetUserInventoryResult&,
                                                       const PendingTransfers::ReadMark&),
                       bool neededForStartup);
    /// After a lost change: reads every balance while nothing is in flight and sends what differs.
    void CompareBalancesAgain();
    void OnBalancesReadAgain(const GetUserInventoryResult& result, const PendingTransfers::ReadMark& mark);
    void OpenDataGateWhenReady();

    PendingTransfers pending;
    /// Level rises the service has confirmed since `playerLevel` was last read; a failed read afterwards must not
    /// make the next level-up send them again.
    std::int64_t confirmedLevelRise = 0;
    bool currenciesRetrieved = false;
    bool levelRetrieved = false;
    bool startupFailed = false;
    bool compareReadOpen = false;
};
