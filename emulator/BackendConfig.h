#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "emulator/FaultInjector.h"
#include "emulator/PlayerStore.h"
#include "platform/core/Result.h"
#include "platform/core/SettingsReader.h"

/// How one local backend service runs.
struct BackendConfig {
    std::string titleId = "LANTERNBAY";
    /// Loopback unless told otherwise: the service trusts anyone who can reach it with a custom id.
    std::string bindAddress = "127.0.0.1";
    int port = 0;  ///< 0: a free one
    /// The database lives here as "backend.sqlite"; empty keeps everything in memory.
    std::filesystem::path dataDir;
    /// A JSON object of key to text; empty serves the title data shipped with the game.
    std::filesystem::path titleDataFile;
    /// The country reported in the login's location; empty reports a location without one.
    std::string country = "US";
    /// The title's currencies and what a new player starts with.
    Balances initialDeposits = {{"CN", 0}, {"BL", 5}, {"LV", 1}};
    std::chrono::seconds ticketLifetime{24 * 60 * 60};
    /// Calls handled at once; a connection holds no worker while it waits for its client.
    int workerThreads = 72;
    /// Connections open at once; one more is answered 503 and closed.
    int maxConnections = 512;
    /// A connection with no request under way is closed after this.
    std::chrono::milliseconds idleTimeout{15000};
    /// A request must arrive whole within this of its first byte.
    std::chrono::milliseconds requestTimeout{10000};
    FaultSettings faults;
};

/// What each setting may be; the command line's options take the same ranges.
namespace BackendLimits {
inline constexpr WholeRange kPort{0, 65535};
inline constexpr WholeRange kWorkerThreads{1, 1024};
inline constexpr WholeRange kMaxConnections{1, 65536};
inline constexpr WholeRange kTimeoutMs{100, 3600 * 1000};
inline constexpr WholeRange kTicketLifetimeSeconds{1, 365 * 24 * 3600};
inline constexpr WholeRange kInitialDeposit{0, 2147483647};
inline constexpr WholeRange kLatencyMs{0, 600 * 1000};
inline constexpr NumberRange kFailureRate{0.0, 1.0};
/// Two capital letters, or empty for none.
bool IsCountryCode(const std::string& code);
}  // namespace BackendLimits

/// Reads a JSON settings file over `config`: members titleId, bindAddress, port, country, titleDataFile, currencies
/// (code to initial deposit), ticketLifetimeSeconds, workerThreads, maxConnections, idleTimeoutMs, requestTimeoutMs,
/// latencyMs, jitterMs, failureRate (call to share). A value out of its range is refused, naming the member.
Status ReadBackendConfigFile(const std::filesystem::path& file, BackendConfig& config);
/// The same members read from a section already parsed (the "embedded" section of the game's settings); a member
/// that is wrong fails the reader.
void ReadBackendConfig(SettingsReader section, BackendConfig& config);
