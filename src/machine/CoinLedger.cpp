/*
 * Tallies coins and vehicles through static calls that look up the instance registered in Awake.
 * The car tag selects the vehicle total and anything else, experience coins included, the coin
 * total, so an object must be reported with its tag intact.
 */
#include "machine/CoinLedger.h"

#include "machine/CoinTags.h"
#include "platform/core/GameObject.h"

namespace {

void Count(const GameObject& object, std::int64_t& coins, std::int64_t& vehicles) {
    (object.CompareTag(CoinTags::kCar) ? vehicles : coins) += 1;
}

}  // namespace

void CoinLedger::Awake() { RegisterInstance(this); }

void CoinLedger::RecordCreated(const GameObject& object) {
    if (CoinLedger* ledger = Instance()) Count(object, ledger->coinsCreated, ledger->vehiclesCreated);
}

void CoinLedger::RecordPaid(const GameObject& object) {
    CoinLedger* ledger = Instance();
    if (!ledger) return;
    // A repeated removal is noted here and still added to the paid total below.
    if (object.isDestroyed()) ledger->handledTwice += 1;
    Count(object, ledger->coinsPaid, ledger->vehiclesPaid);
}

void CoinLedger::RecordLost(const GameObject& object) {
    CoinLedger* ledger = Instance();
    if (!ledger) return;
    if (object.isDestroyed()) ledger->handledTwice += 1;
    Count(object, ledger->coinsLost, ledger->vehiclesLost);
}

// Undoes a creation: 40 made and 15 cleared leaves 25 made.
void CoinLedger::RecordCleared(const GameObject& object) {
    CoinLedger* ledger = Instance();
    if (!ledger) return;
    (object.CompareTag(CoinTags::kCar) ? ledger->vehiclesCreated : ledger->coinsCreated) -= 1;
}

void CoinLedger::RecordEarned(std::int32_t amount) {
    if (CoinLedger* ledger = Instance()) ledger->coinsEarned += amount;
}
