#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

/// SQLite's compiled statement, opaque outside the storage library.
struct SqliteStatementHandle;

/// A compiled statement with bound parameters, made by `SqliteDatabase::Prepare`. Parameters are numbered
/// from 1 as in the SQL (`?1`), columns from 0. Reusable: `Reset` after the last step.
class SqliteStatement {
public:
    enum class ColumnType { Integer, Real, Text, Blob, Null };

    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    SqliteStatement& Bind(int parameter, std::int64_t value);
    SqliteStatement& Bind(int parameter, std::string_view text);
    SqliteStatement& BindNull(int parameter);

    /// True when a row is ready to read, false when the statement has run to its end.
    Result<bool> Step();
    /// Runs to the end (for statements that return no rows) and resets.
    Status Run();
    /// Makes the statement ready to run again and clears its parameters.
    void Reset();

    ColumnType TypeOf(int column) const;
    std::int64_t Integer(int column) const;
    std::string Text(int column) const;

private:
    friend class SqliteDatabase;

    explicit SqliteStatement(SqliteStatementHandle* handle) : handle(handle) {}

    SqliteStatementHandle* handle = nullptr;
};
