#include "platform/storage/PreferenceStore.h"

#include <limits>
#include <utility>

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

}  // namespace

PreferenceStore::PreferenceStore(std::unique_ptr<SqliteDatabase> database, SqliteStatement select,
                                 SqliteStatement upsert, SqliteStatement remove)
    : database(std::move(database)), select(std::move(select)), upsert(std::move(upsert)), remove(std::move(remove)) {}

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

bool PreferenceStore::FindValue(std::string_view key) const {
    const Result<bool> row = select.Bind(1, key).Step();
    if (!row) Log::Warn("preference {} not read: {}", key, row.error().message);
    return row && *row;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    const bool found = FindValue(key);
    select.Reset();
    return found;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    int value = defaultValue;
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
    std::string value(defaultValue);
    if (FindValue(key) && select.TypeOf(0) == SqliteStatement::ColumnType::Text) value = select.Text(0);
    select.Reset();
    return value;
}

Status PreferenceStore::Write(std::string_view key, SqliteStatement& statement) {
    Status status = statement.Run();
    if (!status) return Fail(status.error().code, fmt::format("preference {}: {}", key, status.error().message));
    return {};
}

Status PreferenceStore::SetInt(std::string_view key, int value) {
    return Write(key, upsert.Bind(1, key).Bind(2, std::int64_t{value}));
}

Status PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, upsert.Bind(1, key).Bind(2, value));
}

Status PreferenceStore::DeleteKey(std::string_view key) { return Write(key, remove.Bind(1, key)); }

Status PreferenceStore::Save() { return database->Checkpoint(); }
