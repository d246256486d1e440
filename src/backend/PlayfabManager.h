#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backend/BackendLedger.h"
#include "backend/PendingTransfers.h"
#include "backend/PlayfabInitializer.h"
#include "backend/config/RemoteConfig.h"
#include "platform/core/SingleInstance.h"

struct GetTitleDataResult;
struct PlayerBalances;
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

    /// Real seconds the start-up waits for each reply it needs (the login's, then the balances' and the level's)
    /// before it gives up on it and offers to try again.
    static constexpr double kStartupReplySeconds = 15.0;

    /// The login, the currencies or the level could not be had at start-up (an error, or no reply within
    /// kStartupReplySeconds), so the game scene cannot open yet.
    bool StartupFailed() const { return startupFailed; }
    /// Logs in again and asks again for everything the start-up needs.
    void RetryStartup();
    /// No change is in flight and none has been lost: the backend holds what was last sent.
    bool InStep() const { return pending.Idle() && !pending.outOfStep; }

    /// The coins, gems and level the game scene starts with, by the rule of StorePrecedence: from the device's
    /// store (`device`, null when it holds none), the backend's balances and the record kept of them; null for a
    /// first run. Once per run: from then on the record follows every change and read, and a later call returns
    /// `device`, as the game's counters lead.
    std::optional<PlayerBalances> TakeStartBalances(const std::optional<PlayerBalances>& device);
    /// Sends the backend what it lacks of the game's coins, gems and level. Right after the balances were read
    /// (the start-up); with changes on their way it compares the balances again first.
    void SendDifferences();
    /// The backend holds every change the game made: nothing on its way, nothing lost, the wallet sent.
    bool HoldsEverything() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void SetPlayerCountry(std::string countryCode) override;
    void OnLoginFailed() override { startupFailed = true; }
    void RecordAccount(bool newlyCreated) override;

private:
    enum class Direction { Add, Subtract };
    using TransferDone = void (PlayfabManager::*)();

    static bool IsLoggedIn();
    /// Sends one add or subtract of `amount` (positive) on `code` and keeps it in `pending` until it ends.
    void Transfer(const std::string& code, std::int32_t amount, Direction direction, TransferDone done);
    /// Starts an inventory read whose reply goes to `handler` with the read's mark. Until `startupHas` is set (by
    /// the first reply), the start-up waits for this read, so its failure is the start-up's.
    void ReadInventory(void (PlayfabManager::*handler)(const GetUserInventoryResult&,
                                                       const PendingTransfers::ReadMark&),
                       bool PlayfabManager::*startupHas);
    /// The start-up's data is in: the game scene may open.
    bool StartupDataIn() const { return levelRetrieved && currenciesRetrieved; }
    /// The start-up sends a request it waits for: the limit counts from now.
    void WaitForStartupReply();
    /// After a lost change: reads every balance while nothing is in flight and sends what differs.
    void CompareBalancesAgain();
    void OnBalancesReadAgain(const GetUserInventoryResult& result, const PendingTransfers::ReadMark& mark);
    /// Sends the gem difference and the level rise over the balances just read.
    void SendGemAndLevelDifferences();
    /// A read with nothing of `code` on its way found `balance`: the record follows (once it is kept).
    void Confirm(const std::string& code, std::int32_t balance);
    void OpenDataGateWhenReady();
    /// A read the start-up waits for has answered without its balance: `retrieved` is set all the same, and the
    /// start takes the device's balances.
    void OnStartupReadAnswered(bool& retrieved);

    PendingTransfers pending;
    /// The device's record of the backend, followed from the game scene's start on.
    BackendLedger ledger;
    bool followingLedger = false;
    /// The login made the account during this run, or the first run that made it never reached the game scene.
    bool accountNew = false;
    /// Level rises the service has confirmed since `playerLevel` was last read; a failed read afterwards must not
    /// make the next level-up send them again.
    std::int64_t confirmedLevelRise = 0;
    bool currenciesRetrieved = false;
    bool levelRetrieved = false;
    bool startupFailed = false;
    bool startupBalanceUnread = false;  // a start-up reply came without its balance
    double startupWaitingSince = 0.0;  // real time
    bool compareReadOpen = false;
};
