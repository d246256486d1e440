#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>
#include <optional>
#include <string>

#include "platform/core/Result.h"

class SqliteDatabase;
class SqliteStatement;

/// Code to balance.
using Balances = std::map<std::string, std::int32_t>;

/// The service's players and their currency balances, in SQLite. A change returns only once its transaction has
/// committed. Thread-safe: changes that arrive together share one commit (group commit), and reads are answered from
/// a copy of the committed balances without touching the database.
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
    /// Folds the write-ahead log into the file (at shutdown).
    Status Checkpoint();

private:
    struct Statements;

    /// One change waiting for its commit.
    struct PendingChange {
        const std::string* playFabId;
        const std::string* code;
        std::int64_t delta;
        std::optional<Result<std::optional<Change>>> outcome;  ///< set once committed or failed
    };

    PlayerStore(std::unique_ptr<SqliteDatabase> database, std::string titleId, Balances initialDeposits);
    Status Prepare();
    /// Runs `body` in one transaction; needs `databaseMutex`.
    Status InTransaction(const std::function<Status()>& body);
    /// Commits `batch` as one transaction; each change's outcome, in order. Needs `databaseMutex`.
    std::vector<Result<std::optional<Change>>> CommitBatch(const std::vector<PendingChange*>& batch);
    Result<Balances> ReadBalances(const std::string& playFabId);

    std::mutex databaseMutex;  ///< the connection and its statements
    std::unique_ptr<SqliteDatabase> database;
    std::unique_ptr<Statements> statements;

    std::shared_mutex cacheMutex;
    std::unordered_map<std::string, Balances> committed;  ///< player to balances as last committed

    std::mutex queueMutex;
    std::condition_variable batchDone;
    std::vector<PendingChange*> queue;
    bool committing = false;  ///< a thread is committing batches; others wait for it

    std::string titleId;
    Balances initialDeposits;
};
