#pragma once

#include <string>

/// Why a load or a show failed, with the codes the mediation layer uses.
enum class AdErrorCode {
    Unspecified = -1,
    NoFill = 204,
    AdLoadFailed = -5001,
    AdDisplayFailed = -4205,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
};

struct AdErrorInfo {
    AdErrorInfo() = default;
    AdErrorInfo(AdErrorCode code, std::string message) : code(code), message(std::move(message)) {}

    AdErrorCode code = AdErrorCode::Unspecified;
    std::string message;
    int mediatedNetworkErrorCode = 0;
    std::string mediatedNetworkErrorMessage;
};
