#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "emulator/FaultInjector.h"
#include "emulator/PlayerStore.h"
#include "platform/core/Result.h"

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
    /// Each open connection holds one, so this bounds the clients served at once.
    int workerThreads = 72;
    FaultSettings faults;
};

/// Reads a JSON settings file over `config`: members titleId, bindAddress, port, country, titleDataFile, currencies (code to
/// initial deposit), ticketLifetimeSeconds, workerThreads, latencyMs, jitterMs, failureRate (call to share).
Status ReadBackendConfigFile(const std::filesystem::path& file, BackendConfig& config);
/// The same members read from a JSON object already parsed (a section of the game's settings).
Status ReadBackendConfig(const nlohmann::json& root, BackendConfig& config);
