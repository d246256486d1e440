#include "machine/GameManager.h"

#include <algorithm>
#include <limits>
#include <span>

#include "backend/PlayfabManager.h"
#include "machine/Coin.h"
#include "machine/CoinLedger.h"
#include "machine/CoinParent.h"
#include "machine/DozerMachine.h"
#include "machine/Mover.h"
#include "machine/VehicleSpawner.h"
#include "persistence/DataManager.h"
#include "persistence/PositionString.h"
#include "persistence/SaveManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "ui/UIManager.h"

namespace {

constexpr int kStartupSceneIndex = 0;

const DozerData* Record() {
    const DataManager* store = DataManager::Instance();
    return store ? &store->data : nullptr;
}

// A damaged entry (a null or a text that is not three numbers) is skipped, so the rest of the playfield
// still comes back; one line per kind says how many were lost.
void ParsePositions(const TextList DozerData::*list, const char* kind, std::vector<std::string>& splitter,
                    std::vector<glm::vec3>& positions) {
    const DozerData* data = Record();
    if (!data) return;
    const TextList& texts = data->*list;
    std::size_t skipped = 0;
    std::size_t firstSkipped = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::optional<glm::vec3> position = texts[i] ? PositionString::Parse(*texts[i], splitter) : std::nullopt;
        if (position) {
            positions.push_back(*position);
        } else if (skipped++ == 0) {
            firstSkipped = i;
        }
    }
    if (skipped > 0) {
        Log::Warn("{} saved {} position(s) skipped, the first at entry {}: not three numbers", skipped, kind,
                  firstSkipped);
    }
}

// The coins a restore may still place, and those it had to leave out.
struct RestoreRoom {
    std::size_t left = kMaxRestoredCoins;
    std::size_t leftOut = 0;
};

// A copy of `source` at each position with the template's own rotation, made silent: a restored coin lies
// where it lay and should not clink when it first touches its neighbours.
void PlaceRestoredCoins(const Handle<GameObject>& source, const std::vector<glm::vec3>& positions,
                        GameObject* container, RestoreRoom& room) {
    const GameObject* coin = source.Get();
    if (!coin || positions.empty()) return;
    const std::size_t placed = std::min(positions.size(), room.left);
    room.left -= placed;
    room.leftOut += positions.size() - placed;
    for (const glm::vec3& position : std::span(positions).first(placed)) {
        GameObject* copy = Instantiate(*coin, position, coin->transform().rotation(), container);
        if (Coin* clink = copy->GetComponent<Coin>()) Destroy(clink);
        CoinLedger::RecordCreated(*copy);
    }
}

Handle<GameObject> PowerCoinTemplate(const CoinParent* coinHandler, std::size_t entry) {
    if (!coinHandler || entry >= coinHandler->all_Coins.size()) return {};
    return coinHandler->all_Coins[entry];
}

}  // namespace

void GameManager::Awake() {
    // Entered without the start-up scene: there is no login and no configuration to play with.
    if (!PlayfabManager::Instance()) {
        SceneManager::LoadScene(kStartupSceneIndex);
        return;
    }
    RegisterInstance(this);
}

void GameManager::Update() {
    CalculateNextCoinTimer();
    UpdateUITextForNextCoin();
}

void GameManager::CalculateNextCoinTimer() {
    currentCoinRegenerationTime += Time::deltaTime();
    if (currentCoinRegenerationTime >= coinRegenerationTime) {
        currentCoinRegenerationTime = 0.0f;
        AddCoins(1, false);
    }
}

void GameManager::UpdateUITextForNextCoin() {
    const auto timeRemaining = static_cast<std::int32_t>(coinRegenerationTime - currentCoinRegenerationTime);
    if (UIManager* ui = UIManager::Instance()) ui->UpdateNextCoinTimer(timeRemaining);
}

void GameManager::AddCoins(std::int32_t amount, bool isPlayfab) {
    CoinLedger::RecordEarned(amount);
    ChangeCoins(amount);
}

void GameManager::RemoveCoins(std::int32_t amount, bool isPlayfab) { ChangeCoins(-static_cast<std::int64_t>(amount)); }

void GameManager::ChangeCoins(std::int64_t delta) {
    // Held at the ends of the 32-bit range: wrapping would turn a huge balance into a debt.
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    coins = static_cast<std::int32_t>(std::clamp(coins + delta, kLowest, kHighest));
    if (UIManager* ui = UIManager::Instance()) ui->UpdateCoinAmount();
    if (DataManager* data = DataManager::Instance()) data->SaveCoinData();
}

void GameManager::StartMover() {
    Mover* mover = PusherMover();
    if (!mover) return;
    mover->gameObject().SetActive(true);
    mover->SetEnabled(true);
}

Mover* GameManager::PusherMover() const {
    const DozerMachine* machine = dozer.Get();
    GameObject* pusher = machine ? machine->mover.Get() : nullptr;
    return pusher ? pusher->GetComponent<Mover>() : nullptr;
}

// The saved pile lay on the pusher where it stood at the snapshot. Standing there again, and in the physics
// world through the wait, the pusher holds its deck's coins up and has none of the floor's inside it.
void GameManager::LoadPusherFromData() {
    Mover* mover = PusherMover();
    if (!mover) return;
    mover->SetEnabled(false);
    mover->SetPhase(SaveManager::ReadPusherPhase());
    mover->gameObject().SetActive(true);
}

void GameManager::LoadCoinsFromData() {
    const DozerData* data = Record();
    if (!data) return;
    DeleteDefaultCoins();
    LoadNormalCoins();
    if (data->bigCoins > 0) LoadBigCoins();
    if (data->greenCoins > 0) LoadGreenCoins();
    if (data->blueCoins > 0) LoadBlueCoins();
    if (data->redCoins > 0) LoadRedCoins();
    if (data->pinkCoins > 0) LoadPinkCoins();
    if (data->purpleCoins > 0) LoadPurpleCoins();
    InstantiateCoinsInPositions();
}

// Removal waits for the end of the frame, so walking the children while removing them is safe.
void GameManager::DeleteDefaultCoins() {
    const DozerMachine* machine = dozer.Get();
    GameObject* container = machine ? machine->coinParent.Get() : nullptr;
    if (!container) return;
    Log::Info("Child count : {}", container->transform().childCount());
    for (GameObject* child : container->transform().children()) {
        if (child->isDestroyed()) continue;
        CoinLedger::RecordCleared(*child);
        Destroy(child);
    }
}

void GameManager::LoadNormalCoins() {
    ParsePositions(&DozerData::list_CoinPositions, "coin", stringSplitter, list_CoinPositions);
}
void GameManager::LoadBigCoins() {
    ParsePositions(&DozerData::list_BigCoinPositions, "big coin", stringSplitter, list_BigCoinPositions);
}
void GameManager::LoadGreenCoins() {
    ParsePositions(&DozerData::list_GreenCoinPositions, "green coin", stringSplitter, list_GreenCoinPositions);
}
void GameManager::LoadBlueCoins() {
    ParsePositions(&DozerData::list_BlueCoinPositions, "blue coin", stringSplitter, list_BlueCoinPositions);
}
void GameManager::LoadRedCoins() {
    ParsePositions(&DozerData::list_RedCoinPositions, "red coin", stringSplitter, list_RedCoinPositions);
}
void GameManager::LoadPinkCoins() {
    ParsePositions(&DozerData::list_PinkCoinPositions, "pink coin", stringSplitter, list_PinkCoinPositions);
}
void GameManager::LoadPurpleCoins() {
    ParsePositions(&DozerData::list_PurpleCoinPositions, "purple coin", stringSplitter, list_PurpleCoinPositions);
}

// Templates by kind: the tap's coin, the big coin, and the power coins 1 green, 0 blue, 4 red, 2 pink, 3 purple.
// No more coins come back than a playfield takes, however the record was made.
void GameManager::InstantiateCoinsInPositions() {
    const DozerData* data = Record();
    const DozerMachine* machine = dozer.Get();
    if (!data || !machine) return;
    GameObject* container = machine->coinParent.Get();
    const CoinParent* handler = coinHandler.Get();
    RestoreRoom room;
    PlaceRestoredCoins(machine->coin, list_CoinPositions, container, room);
    if (data->bigCoins > 0 && handler) PlaceRestoredCoins(handler->bigCoin, list_BigCoinPositions, container, room);
    if (data->greenCoins > 0) {
        PlaceRestoredCoins(PowerCoinTemplate(handler, 1), list_GreenCoinPositions, container, room);
    }
    if (data->blueCoins > 0) PlaceRestoredCoins(PowerCoinTemplate(handler, 0), list_BlueCoinPositions, container, room);
    if (data->redCoins > 0) PlaceRestoredCoins(PowerCoinTemplate(handler, 4), list_RedCoinPositions, container, room);
    if (data->pinkCoins > 0) PlaceRestoredCoins(PowerCoinTemplate(handler, 2), list_PinkCoinPositions, container, room);
    if (data->purpleCoins > 0) {
        PlaceRestoredCoins(PowerCoinTemplate(handler, 3), list_PurpleCoinPositions, container, room);
    }
    if (room.leftOut > 0) {
        Log::Warn("{} saved coin(s) left out: a playfield takes no more than {}", room.leftOut, kMaxRestoredCoins);
    }
}

// A vehicle whose position does not parse, or whose index names no template, is skipped; one line says how
// many were.
void GameManager::LoadVehiclesFromData() {
    const DozerData* data = Record();
    VehicleSpawner* spawner = vehicle.Get();
    if (!data || !spawner) return;
    const IndexList& indexes = data->list_VehicleIndexes;
    const TextList& texts = data->list_VehiclePositions;
    std::size_t skipped = 0;
    std::size_t firstSkipped = 0;
    const std::size_t restored = std::min(indexes.size(), kMaxRestoredVehicles);
    if (restored < indexes.size()) {
        Log::Warn("{} saved vehicle(s) left out: a playfield takes no more than {}", indexes.size() - restored,
                  kMaxRestoredVehicles);
    }
    for (std::size_t i = 0; i < restored; ++i) {
        const std::optional<glm::vec3> position =
            i < texts.size() && texts[i] ? PositionString::Parse(*texts[i], stringSplitter) : std::nullopt;
        const std::int32_t index = indexes[i];
        const bool known = index >= 0 && static_cast<std::size_t>(index) < spawner->all_Vehicles.size();
        const GameObject* car = known ? spawner->all_Vehicles[static_cast<std::size_t>(index)].Get() : nullptr;
        if (!position || !car) {
            if (skipped++ == 0) firstSkipped = i;
            continue;
        }
        CoinLedger::RecordCreated(*Instantiate(*car, *position, car->transform().rotation(), &spawner->gameObject()));
    }
    if (skipped > 0) {
        Log::Warn("{} saved vehicle(s) skipped, the first at entry {}: no such vehicle or not three numbers", skipped,
                  firstSkipped);
    }
}
