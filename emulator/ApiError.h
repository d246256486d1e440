#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

/// A failed call in the service's error shape: `{code, status, error, errorCode, errorMessage, errorDetails}`.
struct ApiError {
    int httpCode = 400;
    std::string status = "BadRequest";
    std::string error;
    int errorCode = 0;
    std::string errorMessage;
    std::map<std::string, std::vector<std::string>> errorDetails;  ///< request member to its problems

    nlohmann::json ToJson() const;

    static ApiError InvalidParams(const std::string& member, const std::string& problem);
    static ApiError NotAuthenticated(const std::string& message);
    static ApiError InvalidTitleId();
    static ApiError AccountNotFound();
    static ApiError InvalidVirtualCurrency(const std::string& code);
    static ApiError ServiceUnavailable(const std::string& message);
    static ApiError InternalServerError(const std::string& message);
    static ApiError NoSuchCall(const std::string& call);
    /// A request refused before any call saw it: too large, not HTTP the service takes, or one connection too many.
    static ApiError Refused(int httpCode, const std::string& message);
};

/// The success envelope around a call's result.
nlohmann::json SuccessEnvelope(nlohmann::json data);
