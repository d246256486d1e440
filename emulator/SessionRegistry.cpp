#include "emulator/SessionRegistry.h"

#include "emulator/SecureRandom.h"

namespace {
// 256 bits: far beyond guessing, and the same length whatever the player id.
constexpr std::size_t kTicketBytes = 32;
constexpr std::size_t kSweepEvery = 1024;
}  // namespace

std::string SessionRegistry::Issue(const std::string& playFabId) {
    std::string ticket = SecureRandom::Hex(kTicketBytes);
    const Clock::time_point now = Clock::now();
    const std::unique_lock lock(mutex);
    if (++issuedSinceSweep >= kSweepEvery) DropExpired(now);
    sessions[ticket] = Session{playFabId, now + lifetime};
    return ticket;
}

std::optional<std::string> SessionRegistry::PlayerOf(const std::string& ticket) {
    const std::shared_lock lock(mutex);
    const auto found = sessions.find(ticket);
    // An expired ticket stays until the next sweep; it is refused all the same.
    if (found == sessions.end() || Clock::now() >= found->second.expires) return std::nullopt;
    return found->second.playFabId;
}

void SessionRegistry::DropExpired(Clock::time_point now) {
    issuedSinceSweep = 0;
    std::erase_if(sessions, [now](const auto& entry) { return now >= entry.second.expires; });
}
