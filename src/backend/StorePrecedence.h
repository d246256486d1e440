#pragma once

#include <cstdint>
#include <optional>

#include "backend/BackendLedger.h"

/// The player's coins, gems and level as one store holds them.
struct PlayerBalances {
    std::int32_t coins = 0;
    std::int32_t gems = 0;
    std::int32_t level = 1;
    bool operator==(const PlayerBalances&) const = default;
};

/// Which of the two stores of the player's coins, gems and level (the device's preference store and the
/// backend) the game scene starts from.
///
/// The side that knows the newer value wins. Every change is made on the device first and sent to the backend
/// after, so the device's store, while it is kept, knows every change it made; the backend knows what this
/// device never saw (its changes that reached the backend while the device could not write, or another install
/// of the same account). The ledger beside the device's balances tells the two apart: what the backend holds
/// beyond the balance it last confirmed, less what the device's own unanswered changes explain, is news from the
/// backend and is added to the device's balance. Nothing is counted twice, and nothing the backend has not
/// acknowledged is dropped: the game then sends the backend the difference.
///
/// A store that was lost or damaged is rebuilt from the other side, never pushed over it: without the device's
/// store (a known account) the backend's balances are taken; with the backend's account new (its store lost) the
/// device's balances are taken and sent to it. Only with neither is it a first run.
namespace StorePrecedence {

enum class Source {
    FirstRun,              ///< neither store knows the player
    BothStores,            ///< the device's balances, with what only the backend knew added
    Backend,               ///< the device's store is gone: a returning player on the backend's balances
    DeviceOverNewAccount,  ///< the backend's account is new: the device's balances rebuild it
};

struct Start {
    Source source = Source::FirstRun;
    PlayerBalances balances;  ///< meaningless for a first run
};

/// `device` is null when the device's store holds no balances; `backend` is what the backend holds now, its
/// account made by this login when `accountNew`; `ledger` is the record the device kept of the backend.
Start Decide(const std::optional<PlayerBalances>& device, const PlayerBalances& backend, bool accountNew,
             const BackendLedger& ledger);

/// One currency kept on both sides: the device's balance plus the backend's move away from its recorded
/// balance that the device's own changes of unknown outcome cannot explain.
std::int32_t Merge(std::int32_t device, std::int32_t backend, const BackendLedger::Entry* record);

const char* Describe(Source source);

}  // namespace StorePrecedence
