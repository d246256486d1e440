/*
 * Keeps analytics events in an SQLite file that outlasts the run, each row going from pending to
 * sent or dropped. Append writes a row and NextPending hands out the oldest one waiting, until
 * MarkSent, MarkDropped or an overflow takes it out of the pending state. One cap bounds the
 * waiting rows, watched through pendingEstimate, and another the finished rows, watched through
 * finishedSincePrune; these counters tell when a costlier query over the table is due. A small
 * meta table holds the device id and the mark of the first launch.
 */
#include "platform/analyticssdk/EventQueue.h"

#include <algorithm>
#include <array>
#include <chrono>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/storage/SqliteDatabase.h"

namespace {

// Runs at every Open, so each statement must tolerate existing tables; a column added here does
// not reach a file that already has the table. SQLite assigns `sequence` in rising order. New rows
// take state 0 by default, which must be the number of QueuedState::Pending for NextPending to
// find them.
constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS events (
    sequence INTEGER PRIMARY KEY,
    client_id TEXT NOT NULL,
    kind INTEGER NOT NULL,
    name TEXT NOT NULL,
    attributes TEXT NOT NULL,
    revenue TEXT NOT NULL,
    currency TEXT NOT NULL,
    created_ms INTEGER NOT NULL,
    state INTEGER NOT NULL DEFAULT 0,
    attempts INTEGER NOT NULL DEFAULT 0,
    finished_ms INTEGER NOT NULL DEFAULT 0,
    note TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS events_by_state ON events (state, sequence);
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;
)sql";

// ReadRow reads these by position, so a change of order or number must be made in both places.
constexpr std::string_view kColumns =
    "sequence, client_id, kind, name, attributes, revenue, currency, created_ms, state, attempts, finished_ms, note";

constexpr std::string_view kInsert =
    "INSERT INTO events (client_id, kind, name, attributes, revenue, currency, created_ms) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

// Wall-clock time, which can jump when the clock is set; the order of events therefore rests on
// `sequence`, not on this.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t StateCode(QueuedState state) { return static_cast<std::int64_t>(state); }

QueuedEvent ReadRow(const SqliteStatement& row) {
    QueuedEvent event;
    event.sequence = row.Integer(0);
    event.clientId = row.Text(1);
    event.kind = static_cast<QueuedKind>(row.Integer(2));
    event.name = row.Text(3);
    event.attributes = row.Text(4);
    event.revenue = row.Text(5);
    event.currency = row.Text(6);
    event.createdMs = row.Integer(7);
    event.state = static_cast<QueuedState>(row.Integer(8));
    event.attempts = static_cast<int>(row.Integer(9));
    event.finishedMs = row.Integer(10);
    event.note = row.Text(11);
    return event;
}

// The query must take one parameter and give an integer first column; no row counts as 0.
Result<std::int64_t> QueryCount(SqliteDatabase& database, std::string_view sql, std::int64_t parameter) {
    Result<SqliteStatement> statement = database.Prepare(sql);
    if (!statement) return statement.error();
    statement->Bind(1, parameter);
    const Result<bool> row = statement->Step();
    if (!row) return row.error();
    return *row ? statement->Integer(0) : 0;
}

// Rolls back unless committed, so an error half-way leaves nothing behind.
class Transaction {
public:
    // IMMEDIATE takes SQLite's write lock at the start, so no other connection can change the rows
    // between a count and the update based on it.
    explicit Transaction(SqliteDatabase& database) : database(database) {
        const Status begun = database.Execute("BEGIN IMMEDIATE");
        if (!begun) failure = begun.error();
    }
    ~Transaction() {
        if (open()) (void)database.Execute("ROLLBACK");
    }
    // An empty failure message stands for a BEGIN that worked. After a failed one there is nothing
    // to roll back.
    bool open() const { return !committed && failure.message.empty(); }
    const Error& error() const { return failure; }
    Status Commit() {
        Status done = database.Execute("COMMIT");
        // A failed COMMIT leaves this false, and the destructor then rolls back.
        committed = done.ok();
        return done;
    }

private:
    SqliteDatabase& database;
    Error failure;
    bool committed = false;
};

Result<std::vector<QueuedEvent>> ListAll(SqliteDatabase& database) {
    Result<SqliteStatement> all = database.Prepare(fmt::format("SELECT {} FROM events ORDER BY sequence", kColumns));
    if (!all) return all.error();
    std::vector<QueuedEvent> events;
    Result<bool> row = all->Step();
    // The loop ends both on the last row and on an error; the check after it tells them apart, so
    // a partial list is not returned.
    for (; row && *row; row = all->Step()) events.push_back(ReadRow(*all));
    if (!row) return row.error();
    return events;
}

}  // namespace

std::string_view ToString(QueuedKind kind) {
    switch (kind) {
        case QueuedKind::Session:
            return "session";
        case QueuedKind::Event:
            return "event";
        case QueuedKind::AdRevenue:
            return "ad_revenue";
    }
    // Reached when a number read from the file matches no enumerator, since ReadRow casts without
    // checking.
    return "unknown";
}

std::string_view ToString(QueuedState state) {
    switch (state) {
        case QueuedState::Pending:
            return "pending";
        case QueuedState::Sent:
            return "sent";
        case QueuedState::Dropped:
            return "dropped";
    }
    return "unknown";
}

EventQueue::EventQueue(std::unique_ptr<SqliteDatabase> database, SqliteStatement insert, Limits limits)
    : database(std::move(database)), insert(std::move(insert)), limits(limits), random(std::random_device{}()) {}

EventQueue::~EventQueue() = default;

Result<std::unique_ptr<EventQueue>> EventQueue::Open(const std::filesystem::path& path, Limits limits) {
    Result<std::unique_ptr<SqliteDatabase>> opened =
        SqliteDatabase::Open(path, SqliteDatabase::Durability::ProcessCrash);
    if (!opened) return opened.error();
    std::unique_ptr<SqliteDatabase> database = std::move(opened).value();
    // The tables must exist before the insert can be prepared against them.
    if (Status schema = database->Execute(kSchema); !schema) return schema.error();
    Result<SqliteStatement> insert = database->Prepare(kInsert);
    if (!insert) return insert.error();
    // Events left waiting by earlier runs count towards the cap, so the estimate starts from the
    // file and not from 0.
    const Result<std::int64_t> pending =
        QueryCount(*database, "SELECT count(*) FROM events WHERE state = ?1", StateCode(QueuedState::Pending));
    if (!pending) return pending.error();
    auto queue = std::unique_ptr<EventQueue>(new EventQueue(std::move(database), std::move(insert).value(), limits));
    queue->pendingEstimate = static_cast<std::size_t>(*pending);
    return queue;
}

Status EventQueue::Append(QueuedKind kind, std::string_view name, std::string_view attributes, std::string_view revenue,
                          std::string_view currency) {
    const std::string clientId = NewId();
    const Status stored = insert.Bind(1, clientId)
                              .Bind(2, static_cast<std::int64_t>(kind))
                              .Bind(3, name)
                              .Bind(4, attributes)
                              .Bind(5, revenue)
                              .Bind(6, currency)
                              .Bind(7, NowMs())
                              .Run();
    if (!stored) return stored;
    // With a cap of 1000 the estimate can reach 1000 without a query; the next append makes it
    // 1001 and triggers the real count.
    if (++pendingEstimate <= limits.pendingCap) return {};
    return DropOverflow();
}

// The sender may have emptied part of the queue since the last count, so the estimate is only a trigger.
// Counting looks at every pending record, so a full queue drops a sixteenth of the cap at once and the
// count runs once per that many events.
Status EventQueue::DropOverflow() {
    Transaction transaction(*database);
    if (!transaction.open()) return transaction.error();
    const Result<std::int64_t> pending =
        QueryCount(*database, "SELECT count(*) FROM events WHERE state = ?1", StateCode(QueuedState::Pending));
    if (!pending) return pending.error();
    // Corrected even when nothing has to go, so the following appends do not count again until the
    // cap is passed anew.
    pendingEstimate = static_cast<std::size_t>(*pending);
    if (pendingEstimate <= limits.pendingCap) return {};

    Result<SqliteStatement> drop = database->Prepare(
        "UPDATE events SET state = ?2, note = 'queue full', finished_ms = ?3 WHERE sequence IN "
        "(SELECT sequence FROM events WHERE state = ?1 ORDER BY sequence LIMIT ?4) RETURNING name");
    if (!drop) return drop.error();
    // Worked for a cap of 1000: 1000 / 16 is 62, so the target is 938, and 1001 waiting events
    // lose the oldest 63. The next 62 appends then fit without a count. A cap below 16 gives a
    // share of 0, and only the excess over the cap is dropped.
    drop->Bind(1, StateCode(QueuedState::Pending))
        .Bind(2, StateCode(QueuedState::Dropped))
        .Bind(3, NowMs())
        .Bind(4, static_cast<std::int64_t>(pendingEstimate - (limits.pendingCap - limits.pendingCap / 16)));
    std::vector<std::string> dropped;
    Result<bool> row = drop->Step();
    for (; row && *row; row = drop->Step()) dropped.push_back(drop->Text(0));
    if (!row) return row.error();
    // SQLite refuses to commit while a writing statement is in progress, so the update is stepped
    // to its end and reset first.
    drop->Reset();
    if (Status committed = transaction.Commit(); !committed) return committed;
    // The counters change only after the commit. On an earlier error the rows stay pending and the
    // estimate stays above the cap, so the next append tries again.
    pendingEstimate -= dropped.size();
    finishedSincePrune += dropped.size();
    for (const std::string& name : dropped) {
        // Once the queue is full every new event drops one: the first says so loudly, the rest quietly.
        const Log::Level level = overflowReported ? Log::Level::Debug : Log::Level::Warn;
        Log::Write(level, fmt::format("analytics queue full ({} waiting): dropped the oldest event \"{}\"",
                                      limits.pendingCap, name));
        overflowReported = true;
    }
    return PruneHistoryWhenDue();
}

// Reading does not claim the row: the same event comes back until it is marked sent or dropped, so
// a failed delivery keeps its place ahead of newer events. An empty optional means that nothing
// waits.
Result<std::optional<QueuedEvent>> EventQueue::NextPending() {
    Result<SqliteStatement> next =
        database->Prepare(fmt::format("SELECT {} FROM events WHERE state = ?1 ORDER BY sequence LIMIT 1", kColumns));
    if (!next) return next.error();
    next->Bind(1, StateCode(QueuedState::Pending));
    const Result<bool> row = next->Step();
    if (!row) return row.error();
    if (!*row) return std::optional<QueuedEvent>();
    return std::optional<QueuedEvent>(ReadRow(*next));
}

// The empty note also wipes the reason of an earlier failed attempt.
Status EventQueue::MarkSent(std::int64_t sequence) { return Finish(sequence, QueuedState::Sent, {}); }

Status EventQueue::MarkDropped(std::int64_t sequence, std::string_view reason) {
    return Finish(sequence, QueuedState::Dropped, reason);
}

// The state is left alone, so the event stays pending; the note keeps only the latest reason.
Status EventQueue::CountFailedAttempt(std::int64_t sequence, std::string_view reason) {
    Result<SqliteStatement> update =
        database->Prepare("UPDATE events SET attempts = attempts + 1, note = ?2 WHERE sequence = ?1");
    if (!update) return update.error();
    return update->Bind(1, sequence).Bind(2, reason).Run();
}

// `attempts` counts failures only, so an event delivered at the first try shows 0. pendingEstimate
// is not lowered here; DropOverflow corrects it when it counts.
Status EventQueue::Finish(std::int64_t sequence, QueuedState state, std::string_view note) {
    Result<SqliteStatement> update =
        database->Prepare("UPDATE events SET state = ?2, note = ?3, finished_ms = ?4 WHERE sequence = ?1");
    if (!update) return update.error();
    if (Status done = update->Bind(1, sequence).Bind(2, StateCode(state)).Bind(3, note).Bind(4, NowMs()).Run(); !done) {
        return done;
    }
    ++finishedSincePrune;
    return PruneHistoryWhenDue();
}

// Finished records stay for operators to look at. Pruning looks at the whole history, so it runs once per
// sixteenth of the cap: the history holds between the cap and a sixteenth more.
Status EventQueue::PruneHistoryWhenDue() {
    // A cap of 1000 prunes after 62 finished records. Below 16 the division gives 0, and the
    // minimum of 1 prunes after each one.
    if (finishedSincePrune < std::max<std::size_t>(1, limits.historyCap / 16)) return {};
    finishedSincePrune = 0;
    // The inner query skips the newest ?2 finished rows and yields the next. With a cap of 3 and
    // finished rows 2, 4, 5, 7 and 9 it yields 4, so 2 and 4 go. With no more rows than the cap it
    // yields NULL, which matches nothing. The state test spares older pending rows and needs
    // Pending to have the lowest number.
    Result<SqliteStatement> prune = database->Prepare(
        "DELETE FROM events WHERE state > ?1 AND sequence <= (SELECT sequence FROM events WHERE state > ?1 "
        "ORDER BY sequence DESC LIMIT 1 OFFSET ?2)");
    if (!prune) return prune.error();
    return prune->Bind(1, StateCode(QueuedState::Pending)).Bind(2, static_cast<std::int64_t>(limits.historyCap)).Run();
}

Result<std::vector<QueuedEvent>> EventQueue::List() { return ListAll(*database); }

// Works on the file without an EventQueue and does not run the schema, so a file lacking the
// events table gives an error. Listing errors get the path put in front.
Result<std::vector<QueuedEvent>> EventQueue::ReadAll(const std::filesystem::path& path) {
    Result<std::unique_ptr<SqliteDatabase>> database = SqliteDatabase::OpenForReading(path);
    if (!database) return database.error();
    Result<std::vector<QueuedEvent>> events = ListAll(**database);
    if (!events) return Error{events.error().code, fmt::format("{}: {}", path.string(), events.error().message)};
    return events;
}

// Created on the first call and read back afterwards, so it stays the same for the life of the
// file. If it cannot be stored the call fails, since the next run would make up a different id.
Result<std::string> EventQueue::DeviceId() {
    const Result<std::optional<std::string>> stored = ReadMeta("device_id");
    if (!stored) return stored.error();
    if (*stored) return **stored;
    const std::string id = NewId();
    if (Status written = WriteMeta("device_id", id); !written) return written.error();
    return id;
}

// Answers true once per file: the mark is written before returning, so a second call in the same
// run already gives false and the caller must keep the answer.
Result<bool> EventQueue::TakeFirstLaunch() {
    const Result<std::optional<std::string>> stored = ReadMeta("launched");
    if (!stored) return stored.error();
    if (*stored) return false;
    if (Status written = WriteMeta("launched", "1"); !written) return written.error();
    return true;
}

// An error, a missing key (empty optional) and a stored value are three separate outcomes; the
// callers create a value only for the missing key.
Result<std::optional<std::string>> EventQueue::ReadMeta(std::string_view key) {
    Result<SqliteStatement> select = database->Prepare("SELECT value FROM meta WHERE key = ?1");
    if (!select) return select.error();
    const Result<bool> row = select->Bind(1, key).Step();
    if (!row) return row.error();
    if (!*row) return std::optional<std::string>();
    return std::optional<std::string>(select->Text(0));
}

Status EventQueue::WriteMeta(std::string_view key, std::string_view value) {
    Result<SqliteStatement> upsert = database->Prepare(
        "INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    if (!upsert) return upsert.error();
    return upsert->Bind(1, key).Bind(2, value).Run();
}

// A random version-4 UUID: unique without coordination between runs or machines.
std::string EventQueue::NewId() {
    std::array<std::uint64_t, 2> bits = {random(), random()};
    // Overwrites four bits with the version digit, so the third group starts with 4: low bits abcd
    // become 4bcd.
    bits[0] = (bits[0] & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
    // Sets the top two bits to binary 10, the UUID variant, so the fourth group starts with 8, 9,
    // a or b: ff.. becomes bf...
    bits[1] = (bits[1] & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    // The first word fills the groups of 8, 4 and 4 digits, the second those of 4 and 12; zero
    // padding keeps the length at 36 characters.
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", bits[0] >> 32, (bits[0] >> 16) & 0xffff, bits[0] & 0xffff,
                       bits[1] >> 48, bits[1] & 0xffffffffffffULL);
}
