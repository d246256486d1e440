/*
 * Turns the command line into a BackendConfig in layers: built-in defaults, then the --config
 * file, then the options that were given. Options are parsed into locals first, because the
 * settings file has to be read before they can override it. The merged result is checked last. A
 * caller gets either a config, or no config with an exit code and message.
 */
#include "emulator/BackendOptions.h"

#include <fmt/format.h>

#include "platform/core/CommandLine.h"

namespace {

/// "CALL=RATE" into the fault table.
bool ReadFailureRate(const std::string& text, FaultSettings& faults) {
    // Splits at the first '='. "LoginWithCustomID=0.25" has it at index 17, giving that call the
    // rate 0.25; a missing '=' or an empty call name is refused.
    const auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    try {
        std::size_t used = 0;
        const double rate = std::stod(text.substr(equals + 1), &used);
        // The whole rest must be used up: "0.5x" stops after 3 of 4 characters and is refused. The
        // comparisons are negated because std::stod accepts "nan", which compares false with
        // everything and would slip through a plain out-of-range test.
        if (used != text.size() - equals - 1 || !(rate >= BackendLimits::kFailureRate.lowest) ||
            !(rate <= BackendLimits::kFailureRate.highest)) {
            return false;
        }
        // Repeating a call overwrites it, so the last --fail for a name wins.
        faults.failureRate[text.substr(0, equals)] = rate;
        return true;
    } catch (const std::exception&) {
        // std::stod throws when there is no number, as in "CALL=", and when the value is too large
        // for a double.
        return false;
    }
}

}  // namespace

ParsedBackendOptions ParseBackendOptions(const std::vector<std::string>& arguments) {
    // Used for the help text alone; the config that is returned is built separately after parsing.
    BackendConfig defaults;
    std::string configFile;
    std::string dataDir;
    std::string titleDataFile;
    // The zeros and empty strings here are not defaults. They reach the config only if the option
    // turns out to have been given.
    int port = 0;
    std::string titleId;
    std::string bindAddress;
    std::string country;
    int threads = 0;
    long long ticketSeconds = 0;
    long long latencyMs = 0;
    long long jitterMs = 0;
    std::vector<std::string> failureRates;

    CLI::App app{
        "lanternbay-backend: the local backend service of Lantern Bay.\n"
        "Serves POST /Client/<Call> (LoginWithCustomID, GetTitleData, GetUserInventory,\n"
        "AddUserVirtualCurrency, SubtractUserVirtualCurrency) and GET /health until SIGINT or SIGTERM.",
        "lanternbay-backend"};
    app.add_option("--config", configFile,
                   "JSON settings read first (titleId, bindAddress, port, country, currencies {CODE: initial "
                   "deposit}, ticketLifetimeSeconds, workerThreads, maxConnections, idleTimeoutMs, requestTimeoutMs, "
                   "latencyMs, jitterMs, failureRate {CALL: share}); the options below override it")
        ->check(CLI::ExistingFile);
    // Takes the ranges the settings file is held to, so both sources accept the same values.
    const auto inRange = [](WholeRange range) { return CommandLine::Range(range.lowest, range.highest); };
    auto* portOption = app.add_option("--port", port, "TCP port; 0 picks a free one and prints it (default 0)")
                           ->check(inRange(BackendLimits::kPort));
    app.add_option("--data-dir", dataDir,
                   "Folder for the player database backend.sqlite (default: memory only, lost at exit)");
    auto* titleOption =
        app.add_option("--title-id", titleId, fmt::format("Title id logins must name (default {})", defaults.titleId));
    app.add_option("--title-data", titleDataFile,
                   "JSON object of key to text served by GetTitleData (default: the game's shipped title data)")
        ->check(CLI::ExistingFile);
    auto* bindOption =
        app.add_option("--bind", bindAddress,
                       "Address to listen on (default 127.0.0.1; anything else lets other machines log in as anyone)");
    auto* countryOption = app.add_option(
        "--country", country, "Country code reported in the login's location (default US; \"\" reports none)");
    auto* threadsOption = app.add_option("--threads", threads, "Calls handled at once (default 72)")
                              ->check(inRange(BackendLimits::kWorkerThreads));
    auto* ticketOption =
        app.add_option("--ticket-lifetime", ticketSeconds, "Seconds a session ticket stays valid (default 86400)")
            ->check(inRange(BackendLimits::kTicketLifetimeSeconds));
    auto* latencyOption = app.add_option("--latency-ms", latencyMs, "Fault injection: delay added to every call")
                              ->check(inRange(BackendLimits::kLatencyMs));
    auto* jitterOption =
        app.add_option("--jitter-ms", jitterMs, "Fault injection: plus a random extra delay of up to this")
            ->check(inRange(BackendLimits::kLatencyMs));
    app.add_option("--fail", failureRates,
                   "Fault injection: CALL=RATE refuses that share (0 to 1) of the calls with ServiceUnavailable; "
                   "CALL may be * for every call; repeatable");

    // Reached for --help as well as for bad arguments; the exit code tells them apart. Nothing has
    // been read from the settings file yet.
    if (const auto stop = CommandLine::Parse(app, arguments)) return {std::nullopt, stop->exitCode, stop->message};
    const auto usage = [](std::string_view what) {
        const CommandLine::Stop stop = CommandLine::UsageError("lanternbay-backend", what);
        return ParsedBackendOptions{std::nullopt, stop.exitCode, stop.message};
    };

    BackendConfig config;
    if (!configFile.empty()) {
        // A settings file that cannot be used ends the run as a usage error, so the partly filled
        // config is never returned.
        if (const Status read = ReadBackendConfigFile(configFile, config); !read) {
            return usage(read.error().message);
        }
    }
    // The count is tested, not the value, because 0 and "" are real choices: --port 0 overrides a
    // port from the file, and --country "" removes the default US.
    if (portOption->count()) config.port = port;
    // The settings file has no member for the data folder, so this option is its one source here.
    // An empty value counts as not given.
    if (!dataDir.empty()) config.dataDir = dataDir;
    if (titleOption->count()) config.titleId = titleId;
    if (!titleDataFile.empty()) config.titleDataFile = titleDataFile;
    if (bindOption->count()) config.bindAddress = bindAddress;
    if (countryOption->count()) config.country = country;
    if (threadsOption->count()) config.workerThreads = threads;
    if (ticketOption->count()) config.ticketLifetime = std::chrono::seconds(ticketSeconds);
    if (latencyOption->count()) config.faults.latency = std::chrono::milliseconds(latencyMs);
    if (jitterOption->count()) config.faults.jitter = std::chrono::milliseconds(jitterMs);
    // These go into the table the file's rates are already in, so --fail replaces the file's rate
    // for the same call and leaves the other calls alone.
    for (const std::string& rate : failureRates) {
        if (!ReadFailureRate(rate, config.faults)) {
            return usage(fmt::format("--fail {}: expected CALL=RATE with RATE from 0 to 1", rate));
        }
    }
    // The parser put no check on these three texts, so something like --title-id "" is caught
    // here, after merging.
    if (config.titleId.empty()) return usage("the title id must not be empty");
    if (config.bindAddress.empty()) {
        return usage("--bind: expected an address to listen on");
    }
    if (!BackendLimits::IsCountryCode(config.country)) {
        return usage(fmt::format("--country {}: expected two capital letters, or \"\" for none", config.country));
    }
    return {config, 0, {}};
}
