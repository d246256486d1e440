#include "backend/StorePrecedence.h"

#include <algorithm>
#include <limits>

namespace StorePrecedence {
namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();

std::int32_t Fit(std::int64_t value, std::int64_t lowest) {
    return static_cast<std::int32_t>(std::clamp(value, lowest, kHighest));
}

}  // namespace

std::int32_t Merge(std::int32_t device, std::int32_t backend, const BackendLedger::Entry* record) {
    // No record (a store from before it was kept): the device's balance, as it made every change first.
    if (!record) return device;
    const std::int64_t moved = std::int64_t{backend} - record->confirmed;
    // Changes sent whose reply never came may or may not have landed: whatever of the move they can explain is
    // the device's own and already in its balance.
    const std::int64_t own = std::clamp(moved, -record->subtracting, record->adding);
    return Fit(std::int64_t{device} + (moved - own), kLowest);
}

Start Decide(const std::optional<PlayerBalances>& device, const PlayerBalances& backend, bool accountNew,
             const BackendLedger& ledger) {
    if (!device) return accountNew ? Start{Source::FirstRun, {}} : Start{Source::Backend, backend};
    if (accountNew) return {Source::DeviceOverNewAccount, *device};
    PlayerBalances merged;
    merged.coins = Fit(Merge(device->coins, backend.coins, ledger.Find("CN")), 0);
    merged.gems = Fit(Merge(device->gems, backend.gems, ledger.Find("BL")), 0);
    merged.level = Fit(Merge(device->level, backend.level, ledger.Find("LV")), 1);
    return {Source::BothStores, merged};
}

const char* Describe(Source source) {
    switch (source) {
        case Source::FirstRun:
            return "a first run";
        case Source::BothStores:
            return "both stores kept: the device's balances and what only the backend knew";
        case Source::Backend:
            return "the device's store is gone: the backend's balances";
        case Source::DeviceOverNewAccount:
            return "the backend's account is new: the device's balances rebuild it";
    }
    return "";
}

}  // namespace StorePrecedence
