#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/storage/SqliteStatement.h"

class SqliteDatabase;

/// What a queued record asks the service for.
enum class QueuedKind {
    Session,    ///< the launch that must reach the service before the events behind it
    Event,      ///< a named event
    AdRevenue,  ///< an advert impression's revenue
};

enum class QueuedState { Pending, Sent, Dropped };

/// One record of the queue, as stored.
struct QueuedEvent {
    std::int64_t sequence = 0;  ///< order of reporting, the order of delivery
    std::string clientId;       ///< unique per record, sent along so a resend after a kill is recognisable
    QueuedKind kind = QueuedKind::Event;
    std::string name;
    std::string attributes = "{}";  ///< JSON object
    std::string revenue;            ///< AdRevenue: the amount as sent ("0.01"); empty otherwise
    std::string currency;           ///< AdRevenue: ISO 4217; empty otherwise
    std::int64_t createdMs = 0;     ///< Unix time in milliseconds
    QueuedState state = QueuedState::Pending;
    int attempts = 0;             ///< failed deliveries so far
    std::int64_t finishedMs = 0;  ///< when it was sent or dropped; 0 while pending
    std::string note;             ///< why it was dropped, or the last delivery failure
};

std::string_view ToString(QueuedKind kind);
std::string_view ToString(QueuedState state);

/// The analytics events of one data folder in SQLite, in reporting order. Append commits before it returns,
/// so a killed game keeps everything it reported. The game appends from the main thread while a sender drains
/// the queue through its own EventQueue on the same file.
class EventQueue {
public:
    struct Limits {
        std::size_t pendingCap = 1000;  ///< beyond it the oldest pending records are dropped (and logged)
        std::size_t historyCap = 1000;  ///< sent and dropped records kept (up to a sixteenth more), newest first
    };

    static Result<std::unique_ptr<EventQueue>> Open(const std::filesystem::path& path, Limits limits);
    /// Every record of the queue at `path`, oldest first, read without changing anything there: a damaged or
    /// foreign file is an error (its message starts with the path), not replaced.
    static Result<std::vector<QueuedEvent>> ReadAll(const std::filesystem::path& path);
    ~EventQueue();

    /// Stores a new pending record (sequence, client id and time are assigned here).
    Status Append(QueuedKind kind, std::string_view name, std::string_view attributes = "{}",
                  std::string_view revenue = {}, std::string_view currency = {});

    /// The oldest pending record, if any.
    Result<std::optional<QueuedEvent>> NextPending();
    Status MarkSent(std::int64_t sequence);
    Status MarkDropped(std::int64_t sequence, std::string_view reason);
    Status CountFailedAttempt(std::int64_t sequence, std::string_view reason);

    /// Every record kept, oldest first.
    Result<std::vector<QueuedEvent>> List();

    /// This installation's device id for the service, made once and kept with the queue.
    Result<std::string> DeviceId();
    /// True the first time it is asked for this data folder (the install's first session), false after.
    Result<bool> TakeFirstLaunch();

private:
    EventQueue(std::unique_ptr<SqliteDatabase> database, SqliteStatement insert, Limits limits);

    Status DropOverflow();
    Status Finish(std::int64_t sequence, QueuedState state, std::string_view note);
    Status PruneHistoryWhenDue();
    Result<std::optional<std::string>> ReadMeta(std::string_view key);
    Status WriteMeta(std::string_view key, std::string_view value);
    std::string NewId();

    std::unique_ptr<SqliteDatabase> database;
    SqliteStatement insert;
    Limits limits;
    std::size_t pendingEstimate = 0;  // at least the pending count once it passes the cap; recounted then
    std::size_t finishedSincePrune = 0;
    bool overflowReported = false;
    std::mt19937_64 random;
};
