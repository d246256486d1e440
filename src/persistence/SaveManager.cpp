/*
 * Counts game time and, once per save period, turns the live playfield into the data store's
 * record. The coin and vehicle parts of that shared record are emptied first, then refilled by
 * walking the children of the two containers, one position string per object. The pusher's phase
 * goes to the preference store instead. Writing the file comes last, because it stores whatever
 * the record holds at that moment.
 */
#include "persistence/SaveManager.h"

#include <cmath>

#include "machine/CarValue.h"
#include "machine/GameManager.h"
#include "machine/Mover.h"
#include "persistence/DataManager.h"
#include "persistence/PositionString.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/storage/Preferences.h"

namespace {

// The preference holds whole numbers, so a phase of 0.25 legs is stored as 250000; writing and
// reading must use the same factor.
constexpr double kPhaseUnitsPerLeg = 1e6;

// Looked up anew on each call and null while there is no data store, so callers check it before
// use.
DozerData* Record() {
    DataManager* store = DataManager::Instance();
    return store ? &store->data : nullptr;
}

// The two member pointers must name a matching pair: list and counter grow together here, which
// keeps the count equal to the list's length.
void AppendPosition(TextList DozerData::*list, std::int32_t DozerData::*count, glm::vec3 pos) {
    DozerData* data = Record();
    if (!data) return;
    (data->*list).emplace_back(PositionString::Format(pos));
    data->*count += 1;
}

// Present on the playfield: a child removed during this frame is already gone for the snapshot.
bool Present(const GameObject* child) { return child && !child->isDestroyed(); }

}  // namespace

void SaveManager::Awake() { RegisterInstance(this); }

// Game time, so a paused game does not save; the overshoot is dropped.
void SaveManager::Update() {
    currentTime += Time::deltaTime();
    if (currentTime < saveTime) return;
    currentTime = 0.0f;
    SaveNow();
}

void SaveManager::SaveNow() {
    SaveCoinData();
    SaveVehicleData();
    SavePusherData();
    SaveFinalData();
}

void SaveManager::SaveCoinData() {
    // Runs before the container check, so without a container the coin half ends up empty rather
    // than keeping the previous snapshot.
    ResetCoinData();
    const GameObject* container = coinParent.Get();
    if (!container) return;
    for (const GameObject* child : container->transform().children()) {
        if (!Present(child)) continue;
        const glm::vec3 pos = child->transform().position();
        // A child with none of the seven tags is left out of the snapshot.
        if (child->CompareTag(tag_Coin)) {
            SaveNormalCoin(pos);
        } else if (child->CompareTag(tag_BigCoin)) {
            SaveBigCoin(pos);
        } else if (child->CompareTag(tag_GreenCoin)) {
            SaveGreenCoin(pos);
        } else if (child->CompareTag(tag_BlueCoin)) {
            SaveBlueCoin(pos);
        } else if (child->CompareTag(tag_RedCoin)) {
            SaveRedCoin(pos);
        } else if (child->CompareTag(tag_PinkCoin)) {
            SavePinkCoin(pos);
        } else if (child->CompareTag(tag_PurpleCoin)) {
            SavePurpleCoin(pos);
        }
    }
}

void SaveManager::SaveVehicleData() {
    ResetVehicleData();
    const GameObject* container = vehicleParent.Get();
    if (!container) return;
    for (const GameObject* child : container->transform().children()) {
        if (!Present(child)) continue;
        const CarValue* value = child->GetComponent<CarValue>();
        // A child without a CarValue adds neither index nor position, so the two vehicle lists
        // stay aligned.
        if (value) SaveVehicle(value->carIndex, child->transform().position());
    }
}

void SaveManager::SavePusherData() {
    const GameManager* game = GameManager::Instance();
    const Mover* mover = game ? game->PusherMover() : nullptr;
    // With no pusher to ask, the phase stored earlier stays in place.
    if (!mover) return;
    Preferences::SetInt(key_PusherPhase, static_cast<int>(std::lround(mover->Phase() * kPhaseUnitsPerLeg)));
}

// The divisor is a double, so a stored 250000 gives 0.25 and not the 0 of a whole-number division.
double SaveManager::ReadPusherPhase() { return Preferences::GetInt(key_PusherPhase) / kPhaseUnitsPerLeg; }

void SaveManager::SaveFinalData() {
    if (DataManager* store = DataManager::Instance()) store->SaveMyData();
}

void SaveManager::ResetCoinData() {
    DozerData* data = Record();
    if (!data) return;
    // The counters must return to zero along with the lists, since AppendPosition only adds to
    // them.
    data->coins = data->bigCoins = data->redCoins = data->greenCoins = 0;
    data->blueCoins = data->purpleCoins = data->pinkCoins = 0;
    for (TextList* list : {&data->list_CoinPositions, &data->list_BigCoinPositions, &data->list_RedCoinPositions,
                           &data->list_GreenCoinPositions, &data->list_BlueCoinPositions,
                           &data->list_PurpleCoinPositions, &data->list_PinkCoinPositions}) {
        list->clear();
    }
}

// Leaves list_CollectedVehicleIndexes alone: that is the lasting collection, not part of the
// playfield, and a snapshot could not rebuild it.
void SaveManager::ResetVehicleData() {
    DozerData* data = Record();
    if (!data) return;
    data->list_VehicleIndexes.clear();
    data->list_VehiclePositions.clear();
}

void SaveManager::SaveNormalCoin(glm::vec3 pos) {
    AppendPosition(&DozerData::list_CoinPositions, &DozerData::coins, pos);
}
void SaveManager::SaveBigCoin(glm::vec3 pos) {
    AppendPosition(&DozerData::list_BigCoinPositions, &DozerData::bigCoins, pos);
}
void SaveManager::SaveGreenCoin(glm::vec3 pos) {
    AppendPosition(&DozerData::list_GreenCoinPositions, &DozerData::greenCoins, pos);
}
void SaveManager::SaveBlueCoin(glm::vec3 pos) {
    AppendPosition(&DozerData::list_BlueCoinPositions, &DozerData::blueCoins, pos);
}
void SaveManager::SaveRedCoin(glm::vec3 pos) {
    AppendPosition(&DozerData::list_RedCoinPositions, &DozerData::redCoins, pos);
}
void SaveManager::SavePinkCoin(glm::vec3 pos) {
    AppendPosition(&DozerData::list_PinkCoinPositions, &DozerData::pinkCoins, pos);
}
void SaveManager::SavePurpleCoin(glm::vec3 pos) {
    AppendPosition(&DozerData::list_PurpleCoinPositions, &DozerData::purpleCoins, pos);
}

// Vehicles have no counter in the record; an index and its position belong together only by
// sharing the same place in both lists.
void SaveManager::SaveVehicle(std::int32_t index, glm::vec3 pos) {
    DozerData* data = Record();
    if (!data) return;
    data->list_VehicleIndexes.push_back(index);
    data->list_VehiclePositions.emplace_back(PositionString::Format(pos));
}
