/*
 * Lays JSON settings over a BackendConfig that already holds values. ReadBackendConfigFile parses
 * the file and hands its root to ReadBackendConfig, which also serves a section parsed elsewhere.
 * Problems collect in the reader, so its status has to be checked after the members are read.
 */
#include "emulator/BackendConfig.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

// The size is tested before the characters are indexed. "US" and "" pass; "us" and "USA" do not.
bool BackendLimits::IsCountryCode(const std::string& code) {
    return code.empty() || (code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z');
}

Status ReadBackendConfigFile(const std::filesystem::path& file, BackendConfig& config) {
    const Result<nlohmann::json> root = ReadSettingsFile(file);
    if (!root) return root.error();
    SettingsReader section(*root, "");
    ReadBackendConfig(section, config);
    // Members were written straight into `config` before this check, so after a failure it may be
    // partly overwritten and should be dropped.
    if (const Status read = section.status(); !read) {
        return Fail(2, fmt::format("{}: {}", file.string(), read.error().message));
    }
    return {};
}

void ReadBackendConfig(SettingsReader section, BackendConfig& config) {
    using namespace BackendLimits;
    section.Text("titleId", config.titleId);
    section.Require("titleId", !config.titleId.empty(), "a title id that is not empty");
    section.Text("bindAddress", config.bindAddress);
    section.Require("bindAddress", !config.bindAddress.empty(), "an address to listen on");
    section.Integer("port", config.port, kPort);
    section.Text("country", config.country);
    section.Require("country", IsCountryCode(config.country), "two capital letters, or \"\" for none");
    // The reader fills strings, not paths, so the present path goes in as text and is written back
    // unchanged if the reader leaves it alone.
    std::string titleDataFile = config.titleDataFile.string();
    section.Text("titleDataFile", titleDataFile);
    config.titleDataFile = titleDataFile;
    if (section.Has("currencies")) {
        SettingsReader currencies = section.Section("currencies");
        // A given table replaces the old one instead of merging with it: {"CN": 10} leaves CN as
        // the one currency, and BL and LV are gone.
        config.initialDeposits.clear();
        for (const std::string& code : currencies.Names()) {
            std::int32_t deposit = 0;
            currencies.Integer(code, deposit, kInitialDeposit);
            config.initialDeposits[code] = deposit;
        }
    }
    section.Duration("ticketLifetimeSeconds", config.ticketLifetime, kTicketLifetimeSeconds);
    section.Integer("workerThreads", config.workerThreads, kWorkerThreads);
    section.Integer("maxConnections", config.maxConnections, kMaxConnections);
    section.Duration("idleTimeoutMs", config.idleTimeout, kTimeoutMs);
    section.Duration("requestTimeoutMs", config.requestTimeout, kTimeoutMs);
    section.Duration("latencyMs", config.faults.latency, kLatencyMs);
    section.Duration("jitterMs", config.faults.jitter, kLatencyMs);
    SettingsReader rates = section.Section("failureRate");
    // Unlike the currencies, rates are merged: a call named here gets the new rate and the others
    // keep theirs.
    for (const std::string& call : rates.Names()) {
        double rate = 0.0;
        rates.Number(call, rate, kFailureRate);
        config.faults.failureRate[call] = rate;
    }
}
