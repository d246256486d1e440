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
    SqliteStatement readBalance;
    SqliteStatement writeBalance;
    SqliteStatement countPlayers;
    SqliteStatement begin;
    SqliteStatement commit;
    SqliteStatement rollback;
};

Result<std::unique_ptr<PlayerStore>> PlayerStore::Open(const std::filesystem::path& file, std::string titleId,
                                                       Balances initialDeposits) {
    auto database = file.empty() ? SqliteDatabase::OpenInMemory()
                                 : SqliteDatabase::Open(file, SqliteDatabase::Durability::ProcessCrash);
    if (!database) return database.error();
    if (Status schema = (*database)->Execute(kSchema); !schema) return schema.error();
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
    auto insertPlayer = prepare(
        "INSERT INTO players (playfab_id, title_id, custom_id, created, last_login) VALUES (?1, ?2, ?3, ?4, ?4)");
    auto touchPlayer = prepare("UPDATE players SET last_login = ?2 WHERE playfab_id = ?1");
    auto ensureBalance = prepare("INSERT OR IGNORE INTO balances (playfab_id, code, balance) VALUES (?1, ?2, ?3)");
    auto readBalances = prepare("SELECT code, balance FROM balances WHERE playfab_id = ?1");
    auto readBalance = prepare("SELECT balance FROM balances WHERE playfab_id = ?1 AND code = ?2");
    auto writeBalance = prepare("UPDATE balances SET balance = ?3 WHERE playfab_id = ?1 AND code = ?2");
    auto countPlayers = prepare("SELECT COUNT(*) FROM players WHERE title_id = ?1");
    auto begin = prepare("BEGIN IMMEDIATE");
    auto commit = prepare("COMMIT");
    auto rollback = prepare("ROLLBACK");
    for (const auto* statement : {&findPlayer, &insertPlayer, &touchPlayer, &ensureBalance, &readBalances,
                                  &readBalance, &writeBalance, &countPlayers, &begin, &commit, &rollback}) {
        if (!*statement) return statement->error();
    }
    statements.reset(new Statements{
        std::move(findPlayer).value(), std::move(insertPlayer).value(), std::move(touchPlayer).value(),
        std::move(ensureBalance).value(), std::move(readBalances).value(), std::move(readBalance).value(),
        std::move(writeBalance).value(), std::move(countPlayers).value(), std::move(begin).value(),
        std::move(commit).value(), std::move(rollback).value()});
    return {};
}

Status PlayerStore::InTransaction(const std::function<Status()>& body) {
    if (Status began = statements->begin.Run(); !began) return began;
    Status outcome = body();
    if (outcome) outcome = statements->commit.Run();
    if (!outcome) {
        [[maybe_unused]] const Status ignored = statements->rollback.Run();
    }
    return outcome;
}

Result<std::optional<PlayerStore::Player>> PlayerStore::Login(const std::string& customId, bool create) {
    const std::lock_guard lock(mutex);
    std::optional<Player> player;
    const std::string now = NowUtc();
    const Status done = InTransaction([&]() -> Status {
        SqliteStatement& find = statements->findPlayer;
        find.Bind(1, titleId).Bind(2, customId);
        const Result<bool> row = find.Step();
        if (!row) return row.error();
        if (*row) {
            player = Player{find.Text(0), false,
                            find.TypeOf(1) == SqliteStatement::ColumnType::Text ? find.Text(1) : kNoLoginTime};
            find.Reset();
            if (Status touched = statements->touchPlayer.Bind(1, player->playFabId).Bind(2, now).Run(); !touched) {
                return touched;
            }
        } else {
            find.Reset();
            if (!create) return {};
            player = Player{SecureRandom::Hex(8), true, kNoLoginTime};
            if (Status inserted =
                    statements->insertPlayer.Bind(1, player->playFabId).Bind(2, titleId).Bind(3, customId).Bind(4, now).Run();
                !inserted) {
                return inserted;
            }
        }
        // Also tops up a currency the title defined after the player was created.
        for (const auto& [code, deposit] : initialDeposits) {
            if (Status ensured = statements->ensureBalance.Bind(1, player->playFabId).Bind(2, code).Bind(3, deposit).Run();
                !ensured) {
                return ensured;
            }
        }
        return {};
    });
    if (!done) return done.error();
    return player;
}

Result<Balances> PlayerStore::BalancesOf(const std::string& playFabId) {
    const std::lock_guard lock(mutex);
    SqliteStatement& read = statements->readBalances;
    read.Bind(1, playFabId);
    Balances balances;
    Result<bool> row = read.Step();
    while (row && *row) {
        const std::string code = read.Text(0);
        if (initialDeposits.contains(code)) balances.emplace(code, Saturate(read.Integer(1)));
        row = read.Step();
    }
    read.Reset();
    if (!row) return row.error();
    return balances;
}

Result<std::optional<PlayerStore::Change>> PlayerStore::Apply(const std::string& playFabId, const std::string& code,
                                                              std::int64_t delta) {
    if (!initialDeposits.contains(code)) return std::optional<Change>();
    const std::lock_guard lock(mutex);
    std::optional<Change> change;
    const Status done = InTransaction([&]() -> Status {
        SqliteStatement& read = statements->readBalance;
        read.Bind(1, playFabId).Bind(2, code);
        const Result<bool> row = read.Step();
        if (!row) return row.error();
        if (!*row) {
            read.Reset();
            return Fail(1, fmt::format("player {} has no {} balance", playFabId, code));
        }
        const std::int64_t before = read.Integer(0);
        read.Reset();
        const std::int32_t after = Saturate(before + delta);
        change = Change{after, Saturate(after - before)};
        return statements->writeBalance.Bind(1, playFabId).Bind(2, code).Bind(3, after).Run();
    });
    if (!done) return done.error();
    return change;
}

std::int64_t PlayerStore::PlayerCount() {
    const std::lock_guard lock(mutex);
    SqliteStatement& count = statements->countPlayers;
    count.Bind(1, titleId);
    const Result<bool> row = count.Step();
    const std::int64_t players = row && *row ? count.Integer(0) : 0;
    count.Reset();
    return players;
}

Status PlayerStore::Checkpoint() {
    const std::lock_guard lock(mutex);
    return database->Checkpoint();
}
