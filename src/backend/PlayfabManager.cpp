#include "backend/PlayfabManager.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "backend/Loading.h"
#include "backend/StorePrecedence.h"
#include "backend/VersionChecker.h"
#include "backend/config/TitleDataApplier.h"
#include "machine/GameManager.h"
#include "persistence/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/DeviceId.h"
#include "platform/playfab/PlayfabClient.h"
#include "platform/storage/Preferences.h"
#include "progression/LevelManager.h"
#include "ui/UIManager.h"

namespace {

const std::string kCoins = "CN";
const std::string kGems = "BL";
const std::string kLevel = "LV";
// Set on the device when a login makes the player's account, so that a first run cut short before the game
// scene opened is still a first run at the next launch, not a returning player whose store is gone.
constexpr std::string_view kAccountCreatedKey = "BackendAccountCreated";

const std::int32_t* Balance(const GetUserInventoryResult& result, const std::string& code) {
    const auto found = result.VirtualCurrency.find(code);
    return found == result.VirtualCurrency.end() ? nullptr : &found->second;
}

// A difference of two 32-bit balances can need 33 bits; what does not fit goes with the next sync.
std::int32_t FitAmount(std::int64_t amount) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(amount, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void PlayfabManager::Awake() { RegisterInstance(this); }

void PlayfabManager::Start() {
    WaitForStartupReply();
    Login();
}

// A reply that never comes (a service that accepts the request and goes quiet) must not hold the loading screen
// for ever: past the limit the start-up counts as failed and offers to try again.
void PlayfabManager::Update() {
    if (startupFailed || StartupDataIn()) return;
    if (Time::realtimeSinceStartup() - startupWaitingSince <= kStartupReplySeconds) return;
    Log::Error("(Playfab) start-up: no reply within {} s", kStartupReplySeconds);
    startupFailed = true;
}

void PlayfabManager::WaitForStartupReply() { startupWaitingSince = Time::realtimeSinceStartup(); }

bool PlayfabManager::IsLoggedIn() {
    const PlayfabClient* client = PlayfabClient::Current();
    return client && client->IsClientLoggedIn();
}

void PlayfabManager::SetPlayerCountry(std::string countryCode) { playerCountryCode = std::move(countryCode); }

void PlayfabManager::RecordAccount(bool newlyCreated) {
    if (!newlyCreated) return;
    accountNew = true;
    Preferences::SetInt(kAccountCreatedKey, 1);
}

void PlayfabManager::Init() {
    playerId = DeviceId::Get();
    WaitForStartupReply();
    GetTitleData();
    GetVirtualCurrencies();
    GetLevel();
}

void PlayfabManager::RetryStartup() {
    startupFailed = false;
    currenciesRetrieved = false;
    levelRetrieved = false;
    startupBalanceUnread = false;
    WaitForStartupReply();
    Login();
}

void PlayfabManager::GetTitleData() {
    PlayfabClient* client = PlayfabClient::Current();
    if (!client) return;
    const Handle<PlayfabManager> self(this);
    client->GetTitleData(
        GetTitleDataRequest{},
        [self](const GetTitleDataResult& result) {
            if (PlayfabManager* manager = self.Get()) manager->OnTitleDataReceived(result);
        },
        [self](const PlayFabError& error) {
            if (PlayfabManager* manager = self.Get()) manager->OnError(error);
        });
}

void PlayfabManager::OnTitleDataReceived(const GetTitleDataResult& result) {
    TitleDataApplier::Apply(*this, result.Data ? &*result.Data : nullptr, [this] { CheckVersion(); });
}

void PlayfabManager::CheckVersion() {
    VersionChecker* checker = VersionChecker::Instance();
    if (!checker) return;
    if (!titleGameVersion || *titleGameVersion != checker->version) {
        checker->OpenCanvas();
    } else {
        Destroy(&checker->gameObject());
    }
}

void PlayfabManager::ReadInventory(void (PlayfabManager::*handler)(const GetUserInventoryResult&,
                                                                   const PendingTransfers::ReadMark&),
                                   bool PlayfabManager::*startupHas) {
    PlayfabClient* client = PlayfabClient::Current();
    if (!client) return;
    const Handle<PlayfabManager> self(this);
    client->GetUserInventory(
        GetUserInventoryRequest{},
        [self, handler, mark = pending.MarkRead()](const GetUserInventoryResult& result) {
            if (PlayfabManager* manager = self.Get()) (manager->*handler)(result, mark);
        },
        [self, startupHas](const PlayFabError& error) {
            PlayfabManager* manager = self.Get();
            if (!manager) return;
            manager->OnError(error);
            // Whichever reply came first: the start-up waits for both reads.
            if (!(manager->*startupHas)) manager->startupFailed = true;
        });
}

void PlayfabManager::GetVirtualCurrencies() {
    ReadInventory(&PlayfabManager::OnGetUserInventorySuccess, &PlayfabManager::currenciesRetrieved);
}

void PlayfabManager::GetLevel() {
    ReadInventory(&PlayfabManager::OnGetUserInventorySuccessLevel, &PlayfabManager::levelRetrieved);
}

void PlayfabManager::OnGetUserInventorySuccess(const GetUserInventoryResult& result,
                                               const PendingTransfers::ReadMark& mark) {
    const std::int32_t* coins = Balance(result, kCoins);
    const std::int32_t* gems = Balance(result, kGems);
    if (!coins || !gems) {
        // Half a reply is not trusted; it still answers the start-up, which would otherwise wait for ever.
        Log::Warn("(Playfab) balances reply without {}: the balances stay as they were",
                  coins ? kGems : (gems ? kCoins : kCoins + " and " + kGems));
        OnStartupReadAnswered(currenciesRetrieved);
        return;
    }
    // A balance read while a change of it was on its way may lack that change; the next refresh brings it.
    if (pending.Unchanged(mark, kCoins)) {
        playerCoins = *coins;
        Confirm(kCoins, playerCoins);
    }
    if (pending.Unchanged(mark, kGems)) {
        playerBills = *gems;
        Confirm(kGems, playerBills);
    }
    currenciesRetrieved = true;
    OpenDataGateWhenReady();
    Log::Info("<color=$FFFFFF>(Playfab) Succesfully Retrieved Virtual Currencies!</color>");
}

void PlayfabManager::OnGetUserInventorySuccessLevel(const GetUserInventoryResult& result,
                                                    const PendingTransfers::ReadMark& mark) {
    const std::int32_t* level = Balance(result, kLevel);
    if (!level) {
        Log::Warn("(Playfab) level reply without {}: the level stays as it was", kLevel);
        OnStartupReadAnswered(levelRetrieved);
        return;
    }
    if (pending.Unchanged(mark, kLevel)) {
        playerLevel = *level;
        Confirm(kLevel, playerLevel);
        confirmedLevelRise = 0;
        levelRetrieved = true;
        OpenDataGateWhenReady();
        LevelManager* levels = LevelManager::Instance();
        if (UIManager* ui = UIManager::Instance(); ui && levels) {
            // Behind the game only when a rise was lost: pulling the level back would pay its level-up twice.
            if (levels->currentLevel > playerLevel) {
                pending.outOfStep = true;
            } else {
                levels->currentLevel = playerLevel;
                ui->LevelSet();
            }
        }
    }
    Log::Info("<color=$FFFFFF>(Playfab) Succesfully Retrieved Level!</color>");
}

void PlayfabManager::OnStartupReadAnswered(bool& retrieved) {
    if (retrieved) return;
    retrieved = true;
    startupBalanceUnread = true;
    OpenDataGateWhenReady();
}

// The game scene copies the coins and gems when it starts, so it waits for them as well as for the level.
void PlayfabManager::OpenDataGateWhenReady() {
    if (!levelRetrieved || !currenciesRetrieved) return;
    if (Loading* loading = Loading::Instance()) loading->isDataRetrieved = true;
}

void PlayfabManager::UpdateCoins() {
    if (!IsLoggedIn() || inUse) return;
    if (pending.outOfStep) {
        CompareBalancesAgain();
        return;
    }
    const GameManager* game = GameManager::Instance();
    if (!game) return;
    const std::int64_t difference = static_cast<std::int64_t>(game->coins) - playerCoins;
    if (difference == 0) return;
    const std::int32_t amount = FitAmount(difference > 0 ? difference : -difference);
    if (difference > 0) {
        AddCoins(amount);
        playerCoins += amount;
    } else {
        SubstractCoins(amount);
        playerCoins -= amount;
    }
}

void PlayfabManager::AddCoins(std::int32_t amount) {
    if (!IsLoggedIn() || inUse) return;
    Transfer(kCoins, amount, Direction::Add, &PlayfabManager::OnSuccessTransfer);
}

void PlayfabManager::SubstractCoins(std::int32_t amount) {
    if (!IsLoggedIn() || inUse) return;
    Transfer(kCoins, amount, Direction::Subtract, &PlayfabManager::OnSuccessTransfer);
}

void PlayfabManager::AddGems(std::int32_t amount) {
    if (!IsLoggedIn()) return;
    Transfer(kGems, amount, Direction::Add, &PlayfabManager::OnSuccessTransfer);
}

void PlayfabManager::SubstractGems(std::int32_t amount) {
    if (!IsLoggedIn()) return;
    if (inUse) {
        // Not sent now; the balances are compared again once nothing is in flight.
        pending.outOfStep = true;
        return;
    }
    Transfer(kGems, amount, Direction::Subtract, &PlayfabManager::OnSuccessTransfer);
}

void PlayfabManager::TargetLevel(std::int32_t targetLevel) {
    if (!IsLoggedIn()) return;
    // Rises already on their way count, or two quick level-ups would send the first one twice.
    const std::int64_t difference =
        static_cast<std::int64_t>(targetLevel) - playerLevel - confirmedLevelRise - pending.OpenChange(kLevel);
    if (difference <= 0) return;
    const std::int32_t amount = FitAmount(difference);
    Transfer(kLevel, amount, Direction::Add, &PlayfabManager::OnSuccessTransferLevel);
    Log::Info("<color=green>LevelUp_{0}</color>", amount);
}

void PlayfabManager::Transfer(const std::string& code, std::int32_t amount, Direction direction, TransferDone done) {
    PlayfabClient* client = PlayfabClient::Current();
    if (amount == 0) return;
    if (amount < 0) {
        // Only positive amounts are valid on the wire; a negative change is made good by comparing balances.
        pending.outOfStep = true;
        return;
    }
    inUse = inUse || code != kLevel;
    const std::int32_t change = direction == Direction::Add ? amount : -amount;
    pending.Sent(code, change);
    if (followingLedger) ledger.Sent(code, change);
    const Handle<PlayfabManager> self(this);
    auto onSuccess = [self, code, change, done](const ModifyUserVirtualCurrencyResult&) {
        PlayfabManager* manager = self.Get();
        if (!manager) return;
        manager->pending.Finished(code, change);
        if (manager->followingLedger) manager->ledger.Confirmed(code, change);
        if (code == kLevel) manager->confirmedLevelRise += change;
        (manager->*done)();
    };
    auto onError = [self, code, change](const PlayFabError& error) {
        PlayfabManager* manager = self.Get();
        if (!manager) return;
        manager->pending.Finished(code, change);
        manager->pending.outOfStep = true;
        manager->OnError(error);
    };
    if (direction == Direction::Add) {
        client->AddUserVirtualCurrency(AddUserVirtualCurrencyRequest{code, amount}, onSuccess, onError);
    } else {
        client->SubtractUserVirtualCurrency(SubtractUserVirtualCurrencyRequest{code, amount}, onSuccess, onError);
    }
}

void PlayfabManager::OnSuccessTransfer() {
    Log::Info("<color=$FFFFFF>(Playfab) User Data Updated</color>");
    GetVirtualCurrencies();
    inUse = false;
}

void PlayfabManager::OnSuccessTransferLevel() {
    Log::Info("<color=$FFFFFF>(Playfab) User Data Updated</color>");
    GetLevel();
    inUse = false;
}

void PlayfabManager::CompareBalancesAgain() {
    if (!pending.Idle() || compareReadOpen) return;
    compareReadOpen = true;
    PlayfabClient* client = PlayfabClient::Current();
    const Handle<PlayfabManager> self(this);
    client->GetUserInventory(
        GetUserInventoryRequest{},
        [self, mark = pending.MarkRead()](const GetUserInventoryResult& result) {
            if (PlayfabManager* manager = self.Get()) manager->OnBalancesReadAgain(result, mark);
        },
        [self](const PlayFabError& error) {
            if (PlayfabManager* manager = self.Get()) {
                manager->compareReadOpen = false;
                manager->OnError(error);
            }
        });
}

void PlayfabManager::OnBalancesReadAgain(const GetUserInventoryResult& result, const PendingTransfers::ReadMark& mark) {
    compareReadOpen = false;
    const std::int32_t* coins = Balance(result, kCoins);
    const std::int32_t* gems = Balance(result, kGems);
    const std::int32_t* level = Balance(result, kLevel);
    if (!coins || !gems || !level) return;
    // Something went out while the read was on its way: the read may not hold it; try again at the next sync.
    if (!pending.Unchanged(mark, kCoins) || !pending.Unchanged(mark, kGems) || !pending.Unchanged(mark, kLevel)) return;
    playerCoins = *coins;
    playerBills = *gems;
    playerLevel = *level;
    Confirm(kCoins, playerCoins);
    Confirm(kGems, playerBills);
    Confirm(kLevel, playerLevel);
    confirmedLevelRise = 0;
    pending.outOfStep = false;
    Log::Info("(Playfab) Balances read again after a lost change: CN {} BL {} LV {}", playerCoins, playerBills,
              playerLevel);
    SendGemAndLevelDifferences();
}

void PlayfabManager::SendGemAndLevelDifferences() {
    if (const DataManager* data = DataManager::Instance()) {
        const std::int64_t gemDifference = static_cast<std::int64_t>(data->gems) - playerBills;
        if (gemDifference > 0) AddGems(FitAmount(gemDifference));
        if (gemDifference < 0) SubstractGems(FitAmount(-gemDifference));
    }
    if (const LevelManager* levels = LevelManager::Instance()) TargetLevel(levels->currentLevel);
}

void PlayfabManager::Confirm(const std::string& code, std::int32_t balance) {
    if (followingLedger) ledger.Read(code, balance);
}

// Applies the rule of StorePrecedence with the balances the start-up read and the record the last run left.
std::optional<PlayerBalances> PlayfabManager::TakeStartBalances(const std::optional<PlayerBalances>& device) {
    if (followingLedger || !IsLoggedIn()) return device;
    if (startupBalanceUnread) {
        // Nothing read to weigh against the device's store, which knows every change it made: it stands, and the
        // sync sends only what play changes from here.
        if (device) {
            playerCoins = device->coins;
            playerBills = device->gems;
            playerLevel = device->level;
        }
        Log::Warn("balances at start: the backend's reply left them out, the device's stand");
        return device;
    }
    followingLedger = true;
    ledger.Load();
    const PlayerBalances backend{playerCoins, playerBills, playerLevel};
    const bool newAccount = accountNew || (!device && Preferences::HasKey(kAccountCreatedKey));
    const StorePrecedence::Start start = StorePrecedence::Decide(device, backend, newAccount, ledger);
    // The balances were read with nothing on its way: from here on the record starts from them.
    Confirm(kCoins, backend.coins);
    Confirm(kGems, backend.gems);
    Confirm(kLevel, backend.level);
    const std::string from =
        fmt::format("device {}, backend CN {} BL {} LV {}",
                    device ? fmt::format("CN {} BL {} LV {}", device->coins, device->gems, device->level) : "none",
                    backend.coins, backend.gems, backend.level);
    if (start.source == StorePrecedence::Source::FirstRun) {
        Log::Info("balances at start: {} ({})", StorePrecedence::Describe(start.source), from);
        return std::nullopt;
    }
    Log::Info("balances at start: CN {} BL {} LV {}, {} ({})", start.balances.coins, start.balances.gems,
              start.balances.level, StorePrecedence::Describe(start.source), from);
    return start.balances;
}

void PlayfabManager::SendDifferences() {
    if (!IsLoggedIn()) return;
    if (!pending.Idle() || compareReadOpen) {
        // The balances known may lack what is on its way: compare them again once it has landed.
        pending.outOfStep = true;
        return;
    }
    UpdateCoins();
    SendGemAndLevelDifferences();
}

bool PlayfabManager::HoldsEverything() const {
    if (!InStep() || compareReadOpen) return false;
    const GameManager* game = GameManager::Instance();
    return !game || game->coins == playerCoins;
}
