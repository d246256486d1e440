#pragma once

#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <optional>
#include <string>
#include <unordered_map>

/// The session tickets handed out by logins. Kept in memory only: a restart ends every session, as an expiry would,
/// and no ticket ever reaches the disk. Thread-safe.
class SessionRegistry {
public:
    using Clock = std::chrono::steady_clock;

    explicit SessionRegistry(Clock::duration lifetime) : lifetime(lifetime) {}

    /// A fresh ticket for the player, valid for the configured lifetime.
    std::string Issue(const std::string& playFabId);
    /// The ticket's player while the ticket is known and unexpired.
    std::optional<std::string> PlayerOf(const std::string& ticket);

private:
    struct Session {
        std::string playFabId;
        Clock::time_point expires;
    };

    void DropExpired(Clock::time_point now);

    Clock::duration lifetime;
    std::shared_mutex mutex;
    std::unordered_map<std::string, Session> sessions;
    std::size_t issuedSinceSweep = 0;
};
