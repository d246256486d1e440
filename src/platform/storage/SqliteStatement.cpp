/*
 * Owns one compiled SQLite statement and moves it through bind, step, read and reset. Ownership
 * passes only by move and leaves a null handle behind, which the destructor may finalize
 * harmlessly. Step turns SQLite's result codes into a Result, while a failed bind only asserts.
 * Column reads make sense just after a Step that returned true, until the next Step or Reset.
 */
#include "platform/storage/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

#include "platform/storage/SqliteErrorCode.h"

namespace {

sqlite3_stmt* Native(SqliteStatementHandle* handle) { return reinterpret_cast<sqlite3_stmt*>(handle); }

}  // namespace

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // The statement held so far must be finalized before its handle is overwritten, or it
        // would leak; finalizing null does nothing.
        sqlite3_finalize(Native(handle));
        handle = std::exchange(other.handle, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(Native(handle)); }

SqliteStatement& SqliteStatement::Bind(int parameter, std::int64_t value) {
    const int code = sqlite3_bind_int64(Native(handle), parameter, value);
    LB_ASSERT(code == SQLITE_OK);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int parameter, std::string_view text) {
    // SQLite binds a null pointer as NULL, and an empty string_view may have one: empty text stays text.
    const char* data = text.data() ? text.data() : "";
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's buffer may go
    // away before Step.
    const int code = sqlite3_bind_text64(Native(handle), parameter, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    LB_ASSERT(code == SQLITE_OK);
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int parameter) {
    const int code = sqlite3_bind_null(Native(handle), parameter);
    LB_ASSERT(code == SQLITE_OK);
    return *this;
}

Result<bool> SqliteStatement::Step() {
    sqlite3_stmt* statement = Native(handle);
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    // The message belongs to the connection and a later SQLite call may replace it, so the error
    // is built before the reset.
    Error error = Fail(SqliteErrorCode(code), sqlite3_errmsg(sqlite3_db_handle(statement)));
    sqlite3_reset(statement);
    return error;
}

Status SqliteStatement::Run() {
    Result<bool> row = Step();
    while (row && *row) row = Step();
    // Resets after a failure too. The parameters are cleared as well, so they must be bound again
    // before every Run.
    Reset();
    if (!row) return row.error();
    return {};
}

void SqliteStatement::Reset() {
    sqlite3_reset(Native(handle));
    sqlite3_clear_bindings(Native(handle));
}

SqliteStatement::ColumnType SqliteStatement::TypeOf(int column) const {
    switch (sqlite3_column_type(Native(handle), column)) {
        case SQLITE_INTEGER:
            return ColumnType::Integer;
        case SQLITE_FLOAT:
            return ColumnType::Real;
        case SQLITE_TEXT:
            return ColumnType::Text;
        case SQLITE_BLOB:
            return ColumnType::Blob;
        default:
            return ColumnType::Null;
    }
}

std::int64_t SqliteStatement::Integer(int column) const { return sqlite3_column_int64(Native(handle), column); }

std::string SqliteStatement::Text(int column) const {
    sqlite3_stmt* statement = Native(handle);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // SQL NULL reads as empty text; ask TypeOf, before calling Text, to tell the two apart.
    if (!text) return {};
    // The length is asked for after the text, because fetching the text may convert the value and
    // change its size. Passing it explicitly keeps embedded zero bytes.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}
