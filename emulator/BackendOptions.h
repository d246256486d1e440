#pragma once

#include <optional>
#include <string>
#include <vector>

#include "emulator/BackendConfig.h"

/// The parsed command line of lanternbay-backend, or the exit code and message to finish with
/// (0 for --help, 2 for bad usage).
struct ParsedBackendOptions {
    std::optional<BackendConfig> config;
    int exitCode = 0;
    std::string message;
};

ParsedBackendOptions ParseBackendOptions(const std::vector<std::string>& arguments);
