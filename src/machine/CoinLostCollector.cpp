/*
 * Sorts each colliding object by tag; a match is reported as lost and destroyed, and for power
 * coins and vehicles the live count is lowered and a save requested. Objects with other tags stay
 * untouched, and the removal still happens when the game manager or the save store is absent.
 */
#include "machine/CoinLostCollector.h"

#include "machine/CoinLedger.h"
#include "machine/CoinParent.h"
#include "machine/GameManager.h"
#include "machine/VehicleSpawner.h"
#include "persistence/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collision.h"

namespace {

void Remove(GameObject& lost) {
    // Reported first, because the ledger treats an object already destroyed as handled twice.
    CoinLedger::RecordLost(lost);
    Destroy(&lost);
}

}  // namespace

bool CoinLostCollector::IsPowerCoin(const std::string& tag) const {
    return tag == tag_BlueCoin || tag == tag_GreenCoin || tag == tag_RedCoin || tag == tag_PinkCoin ||
           tag == tag_PurpleCoin;
}

void CoinLostCollector::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    const std::string& tag = other->tag;
    GameManager* game = GameManager::Instance();
    DataManager* data = DataManager::Instance();
    if (tag == tag_Coin || tag == tag_BigCoin) {
        Remove(*other);
    } else if (IsPowerCoin(tag)) {
        // Going from 3 to 2 under a cap of 3 lets the drop timer run again.
        if (CoinParent* handler = game ? game->coinHandler.Get() : nullptr) handler->currentOnMachine -= 1;
        Remove(*other);
        if (data) data->SavePowereCoinsOnMachine();
    } else if (tag == tag_Car) {
        if (VehicleSpawner* vehicles = game ? game->vehicle.Get() : nullptr) vehicles->currentOnMachine -= 1;
        Remove(*other);
        if (data) data->SaveVehiclesOnMachine();
    }
}
