#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Result.h"
#include "platform/storage/SqliteStatement.h"

class SqliteDatabase;

/// The game's key-value preferences: integers and strings in a SQLite file in the data folder. Every write
/// is committed at once, so it survives the game being killed right after; `Save` also flushes it to the
/// disk. A key holds one value: writing an integer replaces a string under the same key and back.
/// A write the disk refuses (a full disk) is not lost: the store keeps it, reads it back as if written, and
/// writes it with `RetryUnsaved` or the next write of the same key.
/// Main thread only. Game code reaches the installed store through `Preferences`.
class PreferenceStore {
public:
    /// One stored preference: an integer or a string.
    struct Entry {
        std::string key;
        std::variant<int, std::string> value;
        bool operator==(const Entry&) const = default;
    };

    /// Creates the file when missing; a damaged file is moved aside and the store starts empty.
    static Result<std::unique_ptr<PreferenceStore>> Open(const std::filesystem::path& path);
    /// Nothing reaches the disk (tests, or the game when the data folder cannot be written).
    static Result<std::unique_ptr<PreferenceStore>> OpenInMemory();

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;
    /// Uninstalls itself from `Preferences` when it is the installed store.
    ~PreferenceStore();

    bool HasKey(std::string_view key) const;
    /// `defaultValue` when the key is absent or holds a string.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// `defaultValue` when the key is absent or holds an integer.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    Status SetInt(std::string_view key, int value);
    Status SetString(std::string_view key, std::string_view value);
    /// Removing an absent key succeeds.
    Status DeleteKey(std::string_view key);
    /// Every preference as a reader of the store sees it (held writes included), in the order of their keys.
    Result<std::vector<Entry>> Entries() const;
    /// Flushes every write so far to the disk (a crash never needed it; a power cut does).
    Status Save();

    /// Some writes were refused and are held in memory.
    bool HasUnsaved() const { return !unsaved.empty(); }
    /// Writes everything held, in one transaction; fails (keeping it all) as the disk still refuses.
    Status RetryUnsaved();
    /// Runs `writes` as one transaction: a kill keeps all of its writes or none. A refused commit keeps them
    /// all as unsaved. Not nested.
    Status Batch(const std::function<void()>& writes);

private:
    struct Deleted {};
    using Value = std::variant<Deleted, int, std::string>;

    PreferenceStore(std::unique_ptr<SqliteDatabase> database, SqliteStatement select, SqliteStatement upsert,
                    SqliteStatement remove);
    static Result<std::unique_ptr<PreferenceStore>> Create(Result<std::unique_ptr<SqliteDatabase>> opened);

    // Leaves `select` on the row of `key`; false when absent or unreadable. The caller resets `select`.
    bool FindValue(std::string_view key) const;
    /// The held value of `key`, or null when nothing of it is held.
    const Value* Unsaved(std::string_view key) const;
    /// Writes one value; on failure (or inside a batch, until it commits) it is held.
    Status Store(std::string_view key, const Value& value);
    Status WriteToDatabase(std::string_view key, const Value& value);

    std::unique_ptr<SqliteDatabase> database;
    // Compiled once: a write is one bound statement, cheap enough for every coin.
    mutable SqliteStatement select;
    SqliteStatement upsert;
    SqliteStatement remove;
    std::map<std::string, Value, std::less<>> unsaved;
    std::vector<std::string> batchKeys;  // written in the open batch
    bool inBatch = false;
    std::optional<Error> batchError;  // the first failure of the open batch
};
