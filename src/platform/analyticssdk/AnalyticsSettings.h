#pragma once

#include <cstddef>
#include <string>

/// How the durable analytics SDK stores and delivers events. The defaults keep everything queued locally.
struct AnalyticsSettings {
    std::string endpoint;  ///< base address of the server-to-server service; empty: send nothing
    std::string sdkKey;    ///< secret: never logged
    std::string applicationId = "com.lanternbay.game";  ///< the "i" parameter; the game passes its ApplicationId
    std::string appVersion;
    std::size_t pendingCap = 1000;   ///< events kept waiting; beyond it the oldest is dropped
    std::size_t historyCap = 1000;   ///< sent and dropped events kept for operators to look at
    float firstRetrySeconds = 1.0f;  ///< back-off after the first failed delivery, doubling per failure
    float maxRetrySeconds = 64.0f;
    float requestTimeoutSeconds = 10.0f;

    /// Takes the endpoint and the key from LANTERNBAY_ANALYTICS_ENDPOINT and LANTERNBAY_ANALYTICS_SDK_KEY when
    /// they are set, so the key need not be written into a settings file.
    void ApplyEnvironment();
};
