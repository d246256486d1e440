#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/Result.h"

class SqliteDatabase;
class SqliteStatement;

/// Code to balance.
using Balances = std::map<std::string, std::int32_t>;

/// The service's players and their currency balances, in SQLite. Every change is one transaction, committed
/// before the caller acknowledges it. Thread-safe: calls are serialised on the one connection.
class PlayerStore {
public:
    struct Player {
        std::string playFabId;
        bool newlyCreated = false;
        std::string lastLoginTime;  ///< the login before this one, UTC ISO 8601; the epoch's start for none
    };

    struct Change {
        std::int32_t balance = 0;        ///< after the change
        std::int32_t balanceChange = 0;  ///< what was actually applied (balances stop at the 32-bit limits)
    };

    /// `file` empty: a private in-memory database. `initialDeposits` defines the title's currencies.
    static Result<std::unique_ptr<PlayerStore>> Open(const std::filesystem::path& file, std::string titleId,
                                                     Balances initialDeposits);
    ~PlayerStore();

    /// Finds the player of `customId`, or creates one with the initial deposits when `create` is set;
    /// nullopt when there is none and none was to be made.
    Result<std::optional<Player>> Login(const std::string& customId, bool create);
    Result<Balances> BalancesOf(const std::string& playFabId);
    /// Adds `delta` (negative to subtract) to one balance, saturating at the 32-bit limits; nullopt for a code the
    /// title does not define.
    Result<std::optional<Change>> Apply(const std::string& playFabId, const std::string& code, std::int64_t delta);
    /// Every defined currency code.
    const Balances& currencies() const { return initialDeposits; }
    std::int64_t PlayerCount();
    /// Folds the write-ahead log into the file (at shutdown).
    Status Checkpoint();

private:
    struct Statements;

    PlayerStore(std::unique_ptr<SqliteDatabase> database, std::string titleId, Balances initialDeposits);
    Status Prepare();
    Status InTransaction(const std::function<Status()>& body);

    std::mutex mutex;
    std::unique_ptr<SqliteDatabase> database;
    std::unique_ptr<Statements> statements;
    std::string titleId;
    Balances initialDeposits;
};
