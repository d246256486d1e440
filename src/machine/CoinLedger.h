#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

class GameObject;

/// Where the machine's coins and vehicles went: made, paid by the trough, removed by a gutter, and what the
/// wallet earned. The droppers, collectors and wallet report to it; the headless summary and the conservation checks
/// read it.
class CoinLedger final : public ComponentT<CoinLedger>, public SingleInstance<CoinLedger> {
public:
    std::int64_t coinsCreated = 0;
    std::int64_t coinsPaid = 0;
    std::int64_t coinsLost = 0;
    std::int64_t vehiclesCreated = 0;
    std::int64_t vehiclesPaid = 0;
    std::int64_t vehiclesLost = 0;
    /// Every coin paid into the wallet, whatever paid it (the trough, rewards, regeneration).
    std::int64_t coinsEarned = 0;
    /// Objects that a collector took after they had already been removed: must stay 0.
    std::int64_t handledTwice = 0;

    /// Each does nothing without a ledger in the scene. Call before removing the object.
    static void RecordCreated(const GameObject& object);
    static void RecordPaid(const GameObject& object);
    static void RecordLost(const GameObject& object);
    /// The game took the object off itself (the default bed replaced by a restored playfield): it no longer
    /// counts as made, so made = on the playfield + paid + lost still holds.
    static void RecordCleared(const GameObject& object);
    static void RecordEarned(std::int32_t amount);

protected:
    void Awake() override;
};
