#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/analyticssdk/AnalyticsSettings.h"

/// The device facts every request carries.
struct DeviceFacts {
    std::string deviceId;  ///< this installation's id for the service
    std::string osVersion;
};

/// Drains the queue file on a thread of its own, one request at a time in reporting order: a record is only
/// marked sent after the service accepted it, so nothing is skipped and, short of a kill between the answer
/// and the mark, nothing is sent twice. Transport failures and answers other than 200 are retried with
/// capped exponential back-off; an answer that rejects the request's parameters drops that record (logged),
/// so one bad record never blocks the rest.
class EventSender {
public:
    EventSender(std::filesystem::path queuePath, AnalyticsSettings settings, DeviceFacts device);
    EventSender(const EventSender&) = delete;
    EventSender& operator=(const EventSender&) = delete;
    /// Stops at once, abandoning a request in flight (its record stays pending).
    ~EventSender();

    /// Something was appended: look at the queue again now.
    void Wake();

private:
    void Run();
    /// Waits until woken or stopped (or `seconds` passed); false once stopping.
    bool WaitForWork(float seconds);
    /// Sleeps `seconds` unless stopped; false once stopping.
    bool Pause(float seconds);

    const std::filesystem::path queuePath;
    const AnalyticsSettings settings;
    const DeviceFacts device;

    std::mutex mutex;
    std::condition_variable changed;
    bool woken = false;
    std::atomic<bool> stopping = false;  // also read by a request in flight, to abandon it
    std::thread thread;                  // last: starts once everything above is ready
};
