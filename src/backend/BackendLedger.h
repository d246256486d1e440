#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

/// What this device knows of the backend's coins, gems and level, kept in the preference store beside the
/// balances themselves so that it outlives a quit, a kill or a lost connection. For each currency: the balance the
/// backend last confirmed (by a read, or by a completed change on top of one), and the changes sent whose outcome
/// is unknown (no reply yet, or a failure that may still have been applied), additions and subtractions apart.
/// The device's balance minus the confirmed one is the difference the backend has not acknowledged.
class BackendLedger {
public:
    struct Entry {
        std::int32_t confirmed = 0;    ///< the backend's balance as last confirmed
        std::int64_t adding = 0;       ///< additions sent whose outcome is unknown
        std::int64_t subtracting = 0;  ///< subtractions sent whose outcome is unknown, as a positive amount
        bool operator==(const Entry&) const = default;
    };

    /// The preference key of a currency's entry ("BackendCoins" for "CN"); empty for a code the game does not use.
    static std::string KeyOf(const std::string& code);

    /// Reads every entry from the preference store (an absent or unreadable entry is unknown).
    void Load();
    /// The entry of `code`, or null when nothing is recorded for it.
    const Entry* Find(const std::string& code) const;

    /// A read with nothing of `code` on its way: the backend holds `balance`, and nothing sent is unknown any more.
    void Read(const std::string& code, std::int32_t balance);
    /// `change` (signed) goes out now; recorded before it is sent, so a kill right after cannot hide it.
    void Sent(const std::string& code, std::int32_t change);
    /// The backend applied `change`.
    void Confirmed(const std::string& code, std::int32_t change);

private:
    void Store(const std::string& code);

    std::map<std::string, Entry> entries;
};
