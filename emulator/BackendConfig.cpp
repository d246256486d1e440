#include "emulator/BackendConfig.h"

#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

Status ReadBackendConfigFile(const std::filesystem::path& file, BackendConfig& config) {
    std::ifstream in(file);
    if (!in) return Fail(2, fmt::format("cannot open {}", file.string()));
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return Fail(2, fmt::format("{} is not a JSON object", file.string()));
    const Status read = ReadBackendConfig(root, config);
    if (!read) return Fail(2, fmt::format("{}: {}", file.string(), read.error().message));
    return {};
}

Status ReadBackendConfig(const nlohmann::json& root, BackendConfig& config) {
    if (!root.is_object()) return Fail(2, "the service's settings are not a JSON object");
    try {
        config.titleId = root.value("titleId", config.titleId);
        config.bindAddress = root.value("bindAddress", config.bindAddress);
        config.port = root.value("port", config.port);
        config.country = root.value("country", config.country);
        if (root.contains("titleDataFile")) config.titleDataFile = root.at("titleDataFile").get<std::string>();
        if (root.contains("currencies")) {
            config.initialDeposits.clear();
            for (const auto& [code, deposit] : root.at("currencies").items()) {
                config.initialDeposits[code] = deposit.get<std::int32_t>();
            }
        }
        config.ticketLifetime =
            std::chrono::seconds(root.value("ticketLifetimeSeconds", config.ticketLifetime.count()));
        config.workerThreads = root.value("workerThreads", config.workerThreads);
        config.faults.latency = std::chrono::milliseconds(root.value("latencyMs", config.faults.latency.count()));
        config.faults.jitter = std::chrono::milliseconds(root.value("jitterMs", config.faults.jitter.count()));
        if (root.contains("failureRate")) {
            for (const auto& [call, rate] : root.at("failureRate").items())
                config.faults.failureRate[call] = rate.get<double>();
        }
    } catch (const nlohmann::json::exception& problem) {
        return Fail(2, problem.what());
    }
    return {};
}
