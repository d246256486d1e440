#pragma once

#include <string>

/// What the ad SDK reports once it has started.
struct SdkConfiguration {
    static SdkConfiguration Initialized(bool success) {
        SdkConfiguration configuration;
        configuration.isSuccessfullyInitialized = success;
        return configuration;
    }

    bool isSuccessfullyInitialized = false;
    std::string countryCode;  ///< ISO 3166-1 alpha-2, empty when unknown
    bool isTestModeEnabled = false;
};
