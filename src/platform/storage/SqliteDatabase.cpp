#include "platform/storage/SqliteDatabase.h"

#include <sqlite3.h>

#include <fmt/format.h>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/DamagedFile.h"
#include "platform/storage/SqliteErrorCode.h"
#include "platform/storage/SqliteStatement.h"

struct SqliteDatabase::Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

namespace {

// Another instance's lock or a full disk says nothing about the file's state: only these mean damage.
bool IsDamage(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

Error SqliteError(sqlite3* db, int code, std::string_view what) {
    return Fail(SqliteErrorCode(code), fmt::format("{}: {}", what, db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
}

// The first column of the first row of a fixed pragma, or the error that stopped it.
Result<std::string> QueryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code != SQLITE_OK) return SqliteError(db, code, sql);
    code = sqlite3_step(statement);
    std::string text;
    if (code == SQLITE_ROW) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        text = value ? value : "";
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_ROW && code != SQLITE_DONE) return SqliteError(db, code, sql);
    return text;
}

// The check lists every broken page; the first real line is enough for one log line.
std::string_view FirstProblem(std::string_view report) {
    const std::size_t headerEnd = report.find('\n');
    if (report.starts_with("***") && headerEnd != std::string_view::npos) report.remove_prefix(headerEnd + 1);
    return report.substr(0, report.find('\n'));
}

// Sets the connection up and proves the file is a readable database; on failure the error's code tells
// damage from a locked or unwritable file.
Status Configure(sqlite3* db, SqliteDatabase::Durability durability, bool created) {
    sqlite3_busy_timeout(db, 2000);
    // A file just created holds nothing to lose, so turning it into a write-ahead-log database needs no syncs.
    if (created) {
        if (const int code = sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr); code != SQLITE_OK) {
            return SqliteError(db, code, "PRAGMA synchronous=OFF");
        }
    }
    const Result<std::string> journal = QueryText(db, "PRAGMA journal_mode=WAL");
    if (!journal) return journal.error();
    if (*journal != "wal") return Fail(SQLITE_CANTOPEN, fmt::format("write-ahead log refused (journal {})", *journal));
    const char* synchronous =
        durability == SqliteDatabase::Durability::PowerLoss ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
    if (const int code = sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr); code != SQLITE_OK) {
        return SqliteError(db, code, synchronous);
    }
    const Result<std::string> check = QueryText(db, "PRAGMA quick_check");
    if (!check) return check.error();
    if (*check != "ok") return Fail(SQLITE_CORRUPT, fmt::format("integrity check: {}", FirstProblem(*check)));
    return {};
}

Result<sqlite3*> OpenConfigured(const std::filesystem::path& path, SqliteDatabase::Durability durability) {
    std::error_code unknown;
    const bool created = !std::filesystem::exists(path, unknown) && !unknown;
    sqlite3* db = nullptr;
    const int code =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        Error error = SqliteError(db, code, fmt::format("open {}", path.string()));
        sqlite3_close_v2(db);
        return error;
    }
    if (Status configured = Configure(db, durability, created); !configured) {
        sqlite3_close_v2(db);
        return configured.error();
    }
    return db;
}

// Keeps the damaged file and its log (SQLite pairs the log with the new name) for a later look, under a name no
// earlier damage holds; the shared memory index only describes the old log and is dropped.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& path) {
    static constexpr std::string_view kCompanions[] = {"-wal", "-journal"};
    Result<std::filesystem::path> aside = DamagedFile::MoveAside(path, kCompanions);
    if (!aside) return aside;
    std::error_code ignored;
    std::filesystem::remove(path.string() + "-shm", ignored);
    return aside;
}

}  // namespace

SqliteDatabase::SqliteDatabase(std::unique_ptr<Connection> connection, std::filesystem::path path)
    : connection(std::move(connection)), filePath(std::move(path)) {}

SqliteDatabase::~SqliteDatabase() = default;

Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::Open(const std::filesystem::path& path, Durability durability) {
    Result<sqlite3*> db = OpenConfigured(path, durability);
    if (!db && IsDamage(db.error().code)) {
        const Result<std::filesystem::path> moved = MoveAside(path);
        if (!moved) {
            Log::Error("database {} is damaged ({}) and cannot be moved aside: {}", path.string(), db.error().message,
                       moved.error().message);
            return db.error();
        }
        Log::Error("database {} was damaged ({}); kept as {} and started empty", path.string(), db.error().message,
                   moved->string());
        db = OpenConfigured(path, durability);
    }
    if (!db) return db.error();
    auto connection = std::make_unique<Connection>();
    connection->db = *db;
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(std::move(connection), path));
}

Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::OpenForReading(const std::filesystem::path& path) {
    std::error_code unknown;
    if (!std::filesystem::is_regular_file(path, unknown)) {
        return Fail(SQLITE_CANTOPEN, fmt::format("{} is not a database file", path.string()));
    }
    // Without a log there is nothing a writer has left in it, and reading the file alone creates no log beside it;
    // with one (the game is running, or was killed), the log is read too.
    const bool logged = std::filesystem::exists(path.string() + "-wal", unknown);
    std::string uri = "file:";
    for (const char c : path.string()) {
        if (c == '%' || c == '?' || c == '#') {
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        } else {
            uri += c;
        }
    }
    uri += logged ? "?mode=ro" : "?mode=ro&immutable=1";
    auto connection = std::make_unique<Connection>();
    int code = sqlite3_open_v2(uri.c_str(), &connection->db,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) return SqliteError(connection->db, code, fmt::format("open {}", path.string()));
    sqlite3_busy_timeout(connection->db, 2000);
    const Result<std::string> check = QueryText(connection->db, "PRAGMA quick_check");
    if (!check) return Fail(check.error().code, fmt::format("{}: {}", path.string(), check.error().message));
    if (*check != "ok") {
        return Fail(SQLITE_CORRUPT, fmt::format("{}: integrity check: {}", path.string(), FirstProblem(*check)));
    }
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(std::move(connection), path));
}

Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::OpenInMemory() {
    auto connection = std::make_unique<Connection>();
    const int code = sqlite3_open_v2(":memory:", &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) return SqliteError(connection->db, code, "open in-memory database");
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(std::move(connection), {}));
}

Status SqliteDatabase::Execute(std::string_view sql) {
    const std::string text(sql);
    const int code = sqlite3_exec(connection->db, text.c_str(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return SqliteError(connection->db, code, "execute");
    return {};
}

Result<SqliteStatement> SqliteDatabase::Prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(connection->db, sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) return SqliteError(connection->db, code, fmt::format("prepare \"{}\"", sql));
    // The statement keeps SQLite's own handle behind its opaque type.
    return SqliteStatement(reinterpret_cast<SqliteStatementHandle*>(statement));
}

Status SqliteDatabase::Checkpoint() {
    const int code = sqlite3_wal_checkpoint_v2(connection->db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (code != SQLITE_OK) return SqliteError(connection->db, code, "checkpoint");
    return {};
}
