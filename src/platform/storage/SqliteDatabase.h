#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/core/Result.h"

class SqliteStatement;

/// One SQLite connection, for the stores that keep their data in the data folder (preferences, the local
/// backend, queues). Opening checks the file: a damaged database is logged, moved aside as `<name>.bad`
/// and replaced by an empty one, so a broken file never stops the game. Used from one thread at a time.
class SqliteDatabase {
public:
    /// What a committed transaction survives. Both use a write-ahead log.
    enum class Durability {
        ProcessCrash,  ///< a kill or crash of the game; cheap commits (no flush to disk per commit)
        PowerLoss,     ///< also a power cut; every commit waits for the disk
    };

    static Result<std::unique_ptr<SqliteDatabase>> Open(const std::filesystem::path& path, Durability durability);
    /// An existing database opened only to be read: nothing is created, moved aside or changed, and damage is an
    /// error rather than a reason to start over. For tools that look at the game's files, even while it runs.
    static Result<std::unique_ptr<SqliteDatabase>> OpenForReading(const std::filesystem::path& path);
    /// A private database that lives as long as the object (tests, a fallback when the disk fails).
    static Result<std::unique_ptr<SqliteDatabase>> OpenInMemory();

    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase();

    /// Runs fixed statements (schema, pragmas). Never build `sql` from data: bind it in a statement instead.
    Status Execute(std::string_view sql);
    /// Compiles one statement; it must not outlive this database.
    Result<SqliteStatement> Prepare(std::string_view sql);
    /// Copies the write-ahead log into the database file and flushes both to disk.
    Status Checkpoint();

    /// Empty for an in-memory database.
    const std::filesystem::path& path() const { return filePath; }

private:
    struct Connection;

    SqliteDatabase(std::unique_ptr<Connection> connection, std::filesystem::path path);

    std::unique_ptr<Connection> connection;
    std::filesystem::path filePath;
};
