/*
 * Keeps preferences in one SQLite table and overlays them with `unsaved`, a map of writes the file
 * does not yet hold for certain. Reads ask the map first and the prepared `select` second. Setters
 * and DeleteKey go through Store, which tries the database and holds the value if that fails or a
 * batch is open. Batch wraps a callback in one transaction and clears its keys from the map only
 * after the commit; RetryUnsaved replays the whole map through Batch.
 */
#include "platform/storage/PreferenceStore.h"

#include <limits>
#include <optional>
#include <utility>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/SqliteDatabase.h"

namespace {

// No declared type on `value`: SQLite keeps each value as it was bound, so integers and strings stay apart.
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr std::string_view kSelect = "SELECT value FROM preferences WHERE key = ?1";
constexpr std::string_view kUpsert =
    "INSERT INTO preferences (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr std::string_view kDelete = "DELETE FROM preferences WHERE key = ?1";
constexpr std::string_view kSelectAll = "SELECT key, value FROM preferences ORDER BY key";

}  // namespace

PreferenceStore::PreferenceStore(std::unique_ptr<SqliteDatabase> database, SqliteStatement select,
                                 SqliteStatement upsert, SqliteStatement remove)
    : database(std::move(database)), select(std::move(select)), upsert(std::move(upsert)), remove(std::move(remove)) {}

// Done before the members go, so that Preferences does not keep pointing at a destroyed store.
PreferenceStore::~PreferenceStore() { Preferences::Uninstall(*this); }

// Each write is its own transaction in a write-ahead log without a flush per commit: the commit is in the
// kernel's hands when the call returns, so a killed game keeps it, and a coin costs microseconds, not a disk
// flush. Only a power cut can lose what came after the last checkpoint, which `Save` forces.
Result<std::unique_ptr<PreferenceStore>> PreferenceStore::Open(const std::filesystem::path& path) {
    return Create(SqliteDatabase::Open(path, SqliteDatabase::Durability::ProcessCrash));
}

Result<std::unique_ptr<PreferenceStore>> PreferenceStore::OpenInMemory() {
    return Create(SqliteDatabase::OpenInMemory());
}

// Shared by both ways of opening, which is why it takes the result and passes a failure on. The
// table has to exist before Prepare, since SQLite compiles a statement against the current schema.
Result<std::unique_ptr<PreferenceStore>> PreferenceStore::Create(Result<std::unique_ptr<SqliteDatabase>> opened) {
    if (!opened) return opened.error();
    std::unique_ptr<SqliteDatabase> database = std::move(opened).value();
    if (Status schema = database->Execute(kSchema); !schema) return schema.error();
    Result<SqliteStatement> select = database->Prepare(kSelect);
    if (!select) return select.error();
    Result<SqliteStatement> upsert = database->Prepare(kUpsert);
    if (!upsert) return upsert.error();
    Result<SqliteStatement> remove = database->Prepare(kDelete);
    if (!remove) return remove.error();
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(database), std::move(select).value(),
                                                                std::move(upsert).value(), std::move(remove).value()));
}

// An absent key and a failed read both give false; only the failure is logged.
bool PreferenceStore::FindValue(std::string_view key) const {
    const Result<bool> row = select.Bind(1, key).Step();
    if (!row) Log::Warn("preference {} not read: {}", key, row.error().message);
    return row && *row;
}

const PreferenceStore::Value* PreferenceStore::Unsaved(std::string_view key) const {
    const auto found = unsaved.find(key);
    return found == unsaved.end() ? nullptr : &found->second;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    // A held Deleted means absent, even while the file still has the old row.
    if (const Value* held = Unsaved(key)) return !std::holds_alternative<Deleted>(*held);
    const bool found = FindValue(key);
    select.Reset();
    return found;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    // A held value settles the answer: a string or a Deleted gives the default without a look at
    // the file, whose row is out of date.
    if (const Value* held = Unsaved(key)) {
        const int* number = std::get_if<int>(held);
        return number ? *number : defaultValue;
    }
    int value = defaultValue;
    // The type is checked first because SQLite converts columns on request, and a stored string
    // could otherwise pass for a number.
    if (FindValue(key) && select.TypeOf(0) == SqliteStatement::ColumnType::Integer) {
        const std::int64_t stored = select.Integer(0);
        // Only an edited file holds more than an int; reading it as the default beats a wrapped balance.
        if (stored >= std::numeric_limits<int>::min() && stored <= std::numeric_limits<int>::max()) {
            value = static_cast<int>(stored);
        }
    }
    select.Reset();
    return value;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    if (const Value* held = Unsaved(key)) {
        const std::string* text = std::get_if<std::string>(held);
        return text ? *text : std::string(defaultValue);
    }
    std::string value(defaultValue);
    if (FindValue(key) && select.TypeOf(0) == SqliteStatement::ColumnType::Text) value = select.Text(0);
    select.Reset();
    return value;
}

Status PreferenceStore::WriteToDatabase(std::string_view key, const Value& value) {
    // The delete has only ?1. For a Deleted value neither of the two binds of ?2 below applies.
    SqliteStatement& statement = std::holds_alternative<Deleted>(value) ? remove : upsert;
    statement.Bind(1, key);
    if (const int* number = std::get_if<int>(&value)) statement.Bind(2, std::int64_t{*number});
    if (const std::string* text = std::get_if<std::string>(&value)) statement.Bind(2, *text);
    const Status status = statement.Run();
    // The code is passed on unchanged, so a caller can still recognise a full disk from it.
    if (!status) return Fail(status.error().code, fmt::format("preference {}: {}", key, status.error().message));
    return {};
}

Status PreferenceStore::Store(std::string_view key, const Value& value) {
    // Once a batch has failed its remaining writes only wait with it: none may commit without the others.
    const Status written = batchError ? Status(*batchError) : WriteToDatabase(key, value);
    if (written && !inBatch) {
        // The file now has the newest value; an older held one would hide it from every read.
        if (const auto held = unsaved.find(key); held != unsaved.end()) unsaved.erase(held);
        return written;
    }
    // Reached after a failure, and for each write in a batch, even one that succeeded: a later
    // rollback would take it out of the file again. A second write of the same key replaces the
    // first.
    unsaved.insert_or_assign(std::string(key), value);
    if (inBatch) {
        batchKeys.emplace_back(key);
        if (!written && !batchError) batchError = written.error();
    }
    return written;
}

Status PreferenceStore::SetInt(std::string_view key, int value) { return Store(key, value); }

Status PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Store(key, std::string(value));
}

Status PreferenceStore::DeleteKey(std::string_view key) { return Store(key, Deleted{}); }

Result<std::vector<PreferenceStore::Entry>> PreferenceStore::Entries() const {
    Result<SqliteStatement> all = database->Prepare(kSelectAll);
    if (!all) return all.error();
    // A sorted map, so that held keys missing from the file still come out in key order.
    std::map<std::string, Entry, std::less<>> found;
    while (true) {
        const Result<bool> row = all->Step();
        if (!row) return row.error();
        if (!*row) break;
        std::string key = all->Text(0);
        if (all->TypeOf(1) == SqliteStatement::ColumnType::Integer) {
            found.insert_or_assign(key, Entry{key, static_cast<int>(all->Integer(1))});
        } else if (all->TypeOf(1) == SqliteStatement::ColumnType::Text) {
            found.insert_or_assign(key, Entry{key, all->Text(1)});
        }
    }
    // Held writes win over rows: with 5 in the file and 7 held the entry is 7, and a held Deleted
    // removes it.
    for (const auto& [key, held] : unsaved) {
        if (const int* number = std::get_if<int>(&held)) {
            found.insert_or_assign(key, Entry{key, *number});
        } else if (const std::string* text = std::get_if<std::string>(&held)) {
            found.insert_or_assign(key, Entry{key, *text});
        } else {
            found.erase(key);
        }
    }
    std::vector<Entry> entries;
    entries.reserve(found.size());
    for (auto& [key, entry] : found) entries.push_back(std::move(entry));
    return entries;
}

// Covers only what the database has accepted; held writes stay in memory until they are retried.
Status PreferenceStore::Save() { return database->Checkpoint(); }

Status PreferenceStore::Batch(const std::function<void()>& writes) {
    // SQLite refuses a BEGIN inside an open transaction, and batchKeys and batchError serve one
    // batch at a time.
    LB_ASSERT(!inBatch);
    inBatch = true;
    batchKeys.clear();
    batchError.reset();
    // IMMEDIATE asks for the write lock now instead of at the first write. If that fails the
    // callback still runs, so its values are held.
    if (Status begun = database->Execute("BEGIN IMMEDIATE"); !begun) batchError = begun.error();
    writes();
    inBatch = false;
    if (!batchError) {
        if (Status committed = database->Execute("COMMIT"); !committed) batchError = committed.error();
    }
    // Say A is written, B is refused and C follows: C is not tried, A is rolled back, and all
    // three stay in `unsaved`, where reads find them.
    if (batchError) {
        // A refused write may have ended the transaction already; either way nothing of the batch is in the file.
        static_cast<void>(database->Execute("ROLLBACK"));
        Error failure = std::move(*batchError);
        batchError.reset();
        return failure;
    }
    // Only this batch's keys are released; writes held earlier under other keys remain.
    for (const std::string& key : batchKeys) unsaved.erase(key);
    return {};
}

Status PreferenceStore::RetryUnsaved() {
    if (unsaved.empty()) return {};
    // A copy, because Store assigns into `unsaved` while this loop reads from it.
    const std::map<std::string, Value, std::less<>> held = unsaved;
    return Batch([this, &held] {
        // The results can be dropped: Store records the first failure in batchError, and Batch
        // returns it.
        for (const auto& [key, value] : held) static_cast<void>(Store(key, value));
    });
}
