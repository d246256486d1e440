/*
 * Keeps players and balances in SQLite through one connection and one set of prepared statements,
 * both guarded by databaseMutex. Login writes in its own transaction, while Apply queues its
 * change and lets one thread commit a whole batch for everybody waiting. Both paths refresh the
 * cached balances after their commit and before databaseMutex is released, so the cache follows
 * the order of the commits. Where locks nest, databaseMutex comes before cacheMutex, and
 * queueMutex is not held during a commit.
 */
#include "emulator/PlayerStore.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <utility>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "emulator/SecureRandom.h"
#include "platform/storage/SqliteDatabase.h"
#include "platform/storage/SqliteStatement.h"

namespace {

// The UNIQUE pair lets a custom id name at most one player per title, and its index serves the
// lookup in Login. Balances are stored in key order without a rowid, so one player's rows lie
// together.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players (
    playfab_id TEXT PRIMARY KEY,
    title_id TEXT NOT NULL,
    custom_id TEXT NOT NULL,
    created TEXT NOT NULL,
    last_login TEXT,
    UNIQUE (title_id, custom_id));
CREATE TABLE IF NOT EXISTS balances (
    playfab_id TEXT NOT NULL REFERENCES players(playfab_id),
    code TEXT NOT NULL,
    balance INTEGER NOT NULL,
    PRIMARY KEY (playfab_id, code)) WITHOUT ROWID;
)";

// What the service reports for a player who never logged in before.
constexpr const char* kNoLoginTime = "0001-01-01T00:00:00.000Z";

std::string NowUtc() {
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", now);
}

// Clamps instead of wrapping: 2147483650 becomes 2147483647.
std::int32_t Saturate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

struct PlayerStore::Statements {
    SqliteStatement findPlayer;
    SqliteStatement insertPlayer;
    SqliteStatement touchPlayer;
    SqliteStatement ensureBalance;
    SqliteStatement readBalances;
    SqliteStatement writeBalance;
    SqliteStatement begin;
    SqliteStatement commit;
    SqliteStatement rollback;
};

Result<std::unique_ptr<PlayerStore>> PlayerStore::Open(const std::filesystem::path& file, std::string titleId,
                                                       Balances initialDeposits) {
    auto database = file.empty() ? SqliteDatabase::OpenInMemory()
                                 : SqliteDatabase::Open(file, SqliteDatabase::Durability::ProcessCrash);
    if (!database) return database.error();
    // The tables must exist before Prepare runs, because SQLite compiles each statement against
    // them.
    if (Status schema = (*database)->Execute(kSchema); !schema) return schema.error();
    // A checkpoint flushes to disk; folding the log every 16 MB instead of every 4 MB keeps it off most commits.
    if (Status tuned = (*database)->Execute("PRAGMA wal_autocheckpoint=4000"); !tuned) return tuned.error();
    std::unique_ptr<PlayerStore> store(
        new PlayerStore(std::move(database).value(), std::move(titleId), std::move(initialDeposits)));
    if (Status prepared = store->Prepare(); !prepared) return prepared.error();
    return store;
}

PlayerStore::PlayerStore(std::unique_ptr<SqliteDatabase> database, std::string titleId, Balances initialDeposits)
    : database(std::move(database)), titleId(std::move(titleId)), initialDeposits(std::move(initialDeposits)) {}

PlayerStore::~PlayerStore() {
    statements.reset();  // statements must go before their connection
}

Status PlayerStore::Prepare() {
    const auto prepare = [this](const char* sql) { return database->Prepare(sql); };
    auto findPlayer = prepare("SELECT playfab_id, last_login FROM players WHERE title_id = ?1 AND custom_id = ?2");
    // ?4 fills both created and last_login, so the second login reports the creation time as the
    // previous one.
    auto insertPlayer = prepare(
        "INSERT INTO players (playfab_id, title_id, custom_id, created, last_login) VALUES (?1, ?2, ?3, ?4, ?4)");
    auto touchPlayer = prepare("UPDATE players SET last_login = ?2 WHERE playfab_id = ?1");
    // OR IGNORE keeps a balance that already exists, which lets Login run this for every currency
    // each time.
    auto ensureBalance = prepare("INSERT OR IGNORE INTO balances (playfab_id, code, balance) VALUES (?1, ?2, ?3)");
    auto readBalances = prepare("SELECT code, balance FROM balances WHERE playfab_id = ?1");
    auto writeBalance = prepare("UPDATE balances SET balance = ?3 WHERE playfab_id = ?1 AND code = ?2");
    auto begin = prepare("BEGIN IMMEDIATE");
    auto commit = prepare("COMMIT");
    auto rollback = prepare("ROLLBACK");
    for (const auto* statement : {&findPlayer, &insertPlayer, &touchPlayer, &ensureBalance, &readBalances,
                                  &writeBalance, &begin, &commit, &rollback}) {
        if (!*statement) return statement->error();
    }
    // The values must stand in the order of the fields of Statements: all have the same type, so a
    // swapped pair would still compile.
    statements.reset(new Statements{
        std::move(findPlayer).value(), std::move(insertPlayer).value(), std::move(touchPlayer).value(),
        std::move(ensureBalance).value(), std::move(readBalances).value(),
        std::move(writeBalance).value(), std::move(begin).value(),
        std::move(commit).value(), std::move(rollback).value()});
    return {};
}

// A failing body and a failing commit take the same path: roll back, then return the first error.
// If BEGIN fails, the body never runs.
Status PlayerStore::InTransaction(const std::function<Status()>& body) {
    if (Status began = statements->begin.Run(); !began) return began;
    Status outcome = body();
    if (outcome) outcome = statements->commit.Run();
    if (!outcome) {
        // A transaction left open would make the next BEGIN fail. The rollback's own result is
        // dropped so that the caller gets the error that led to it.
        [[maybe_unused]] const Status ignored = statements->rollback.Run();
    }
    return outcome;
}

Result<std::optional<PlayerStore::Player>> PlayerStore::Login(const std::string& customId, bool create) {
    const std::lock_guard lock(databaseMutex);
    std::optional<Player> player;
    const std::string now = NowUtc();
    const Status done = InTransaction([&]() -> Status {
        SqliteStatement& find = statements->findPlayer;
        find.Bind(1, titleId).Bind(2, customId);
        const Result<bool> row = find.Step();
        if (!row) return row.error();
        if (*row) {
            // The columns are copied out before Reset, and the old last_login is read before
            // touchPlayer overwrites it.
            player = Player{find.Text(0), false,
                            find.TypeOf(1) == SqliteStatement::ColumnType::Text ? find.Text(1) : kNoLoginTime};
            find.Reset();
            if (Status touched = statements->touchPlayer.Bind(1, player->playFabId).Bind(2, now).Run(); !touched) {
                return touched;
            }
        } else {
            find.Reset();
            // This commits a transaction without changes and leaves player unset, which Login
            // returns as nullopt.
            if (!create) return {};
            // Eight random bytes give a 16-digit id. A duplicate would violate the primary key and
            // fail the login instead of sharing an account.
            player = Player{SecureRandom::Hex(8), true, kNoLoginTime};
            if (Status inserted = statements->insertPlayer.Bind(1, player->playFabId)
                                      .Bind(2, titleId)
                                      .Bind(3, customId)
                                      .Bind(4, now)
                                      .Run();
                !inserted) {
                return inserted;
            }
        }
        // Also tops up a currency the title defined after the player was created.
        for (const auto& [code, deposit] : initialDeposits) {
            if (Status ensured =
                    statements->ensureBalance.Bind(1, player->playFabId).Bind(2, code).Bind(3, deposit).Run();
                !ensured) {
                return ensured;
            }
        }
        return {};
    });
    if (!done) return done.error();
    if (player) {
        // Still under databaseMutex, so no batch can commit between this read and the cache
        // update; otherwise older balances could replace newer ones.
        Result<Balances> balances = ReadBalances(player->playFabId);
        if (!balances) return balances.error();
        const std::unique_lock cache(cacheMutex);
        committed[player->playFabId] = std::move(balances).value();
    }
    return player;
}

// The caller must hold databaseMutex, because the statement is shared. An unknown player gives an
// empty map, not an error.
Result<Balances> PlayerStore::ReadBalances(const std::string& playFabId) {
    SqliteStatement& read = statements->readBalances;
    read.Bind(1, playFabId);
    Balances balances;
    Result<bool> row = read.Step();
    while (row && *row) {
        const std::string code = read.Text(0);
        // A stored currency that the title does not define stays in the table but is left out
        // here.
        if (initialDeposits.contains(code)) balances.emplace(code, Saturate(read.Integer(1)));
        row = read.Step();
    }
    read.Reset();
    if (!row) return row.error();
    return balances;
}

Result<Balances> PlayerStore::BalancesOf(const std::string& playFabId) {
    {
        // This lock ends with its block, before databaseMutex is taken: the writers take the two
        // in the opposite order, and holding both here could deadlock.
        const std::shared_lock cache(cacheMutex);
        if (const auto found = committed.find(playFabId); found != committed.end()) return found->second;
    }
    const std::lock_guard lock(databaseMutex);
    return ReadBalances(playFabId);
}

Result<std::optional<PlayerStore::Change>> PlayerStore::Apply(const std::string& playFabId, const std::string& code,
                                                              std::int64_t delta) {
    if (!initialDeposits.contains(code)) return std::optional<Change>();
    // The queue holds a pointer to this stack object and, through it, to the arguments, so Apply
    // must not return before the outcome is set.
    PendingChange change{&playFabId, &code, delta, std::nullopt};
    std::unique_lock lock(queueMutex);
    queue.push_back(&change);
    // The first thread to arrive commits for everyone queued behind it, until the queue runs dry.
    while (!change.outcome) {
        if (committing) {
            batchDone.wait(lock);
            continue;
        }
        committing = true;
        while (!queue.empty()) {
            // Swapping takes everything queued so far. Changes that arrive during the commit
            // gather in queue and form the next batch.
            std::vector<PendingChange*> batch;
            batch.swap(queue);
            lock.unlock();
            std::vector<Result<std::optional<Change>>> outcomes = [&] {
                const std::lock_guard database(databaseMutex);
                return CommitBatch(batch);
            }();
            lock.lock();
            // Handed over under the queue's lock, which the waiters read them under.
            for (std::size_t i = 0; i < batch.size(); ++i) batch[i]->outcome = std::move(outcomes[i]);
            batchDone.notify_all();
        }
        // queueMutex has been held since the queue was seen empty, so no change can slip in
        // unnoticed before the flag falls.
        committing = false;
        batchDone.notify_all();  // one waiter takes over what was queued meanwhile
    }
    return std::move(*change.outcome);
}

std::vector<Result<std::optional<PlayerStore::Change>>> PlayerStore::CommitBatch(
    const std::vector<PendingChange*>& batch) {
    std::unordered_map<std::string, Balances> updated;  // this batch's balances, committed only with it
    std::vector<Result<std::optional<Change>>> changes(batch.size(), std::optional<Change>());
    const Status done = InTransaction([&]() -> Status {
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const PendingChange& pending = *batch[i];
            auto balances = updated.find(*pending.playFabId);
            // The first change for a player reads the table and later ones build on the running
            // balance: from 100, +10 and then -4 give 110 and 106 in one commit.
            if (balances == updated.end()) {
                Result<Balances> stored = ReadBalances(*pending.playFabId);
                if (!stored) return stored.error();
                balances = updated.emplace(*pending.playFabId, std::move(stored).value()).first;
            }
            const auto balance = balances->second.find(*pending.code);
            if (balance == balances->second.end()) {
                // Only this change fails; the rest of the batch goes on.
                changes[i] = Fail(1, fmt::format("player {} has no {} balance", *pending.playFabId, *pending.code));
                continue;
            }
            const std::int32_t before = balance->second;
            const std::int32_t after = Saturate(std::int64_t{before} + pending.delta);
            balance->second = after;
            // The applied change is measured, not copied from delta: 2147483640 plus 100 stops at
            // 2147483647, so 7 is reported.
            changes[i] = std::optional<Change>(Change{after, Saturate(std::int64_t{after} - before)});
            if (Status written =
                    statements->writeBalance.Bind(1, *pending.playFabId).Bind(2, *pending.code).Bind(3, after).Run();
                !written) {
                return written;
            }
        }
        return {};
    });
    // The cache changes only once the commit has succeeded, and before the callers get their
    // outcomes, so a caller that then reads its balances finds its change included.
    if (done) {
        const std::unique_lock cache(cacheMutex);
        for (auto& [player, balances] : updated) committed[player] = std::move(balances);
    }
    // After a failed transaction nothing of the batch counts, so outcomes already computed are
    // replaced by the error too.
    if (!done) changes.assign(batch.size(), done.error());
    return changes;
}

Status PlayerStore::Checkpoint() {
    // Waits for the login or batch that is using the connection.
    const std::lock_guard lock(databaseMutex);
    return database->Checkpoint();
}
