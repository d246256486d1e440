/*
 * Builds the JSON bodies the service replies with. Each factory fills an ApiError by position, in
 * the order the struct declares its fields, and ToJson turns it into the reply body, while
 * SuccessEnvelope wraps the result of a call that worked.
 */
#include "emulator/ApiError.h"

#include <utility>

nlohmann::json ApiError::ToJson() const {
    nlohmann::json body = {{"code", httpCode}, {"status", status}, {"error", error}, {"errorCode", errorCode},
                           {"errorMessage", errorMessage}};
    // Among the factories below, InvalidParams alone fills the details; for the others the member
    // is left out rather than sent empty.
    if (!errorDetails.empty()) body["errorDetails"] = errorDetails;
    return body;
}

// The nested braces make one map entry holding a list of one problem, so "Amount" becomes
// {"Amount": ["The Amount field is required."]}.
ApiError ApiError::InvalidParams(const std::string& member, const std::string& problem) {
    return {400, "BadRequest", "InvalidParams", 1000, "Invalid input parameters", {{member, {problem}}}};
}

ApiError ApiError::NotAuthenticated(const std::string& message) {
    return {401, "Unauthorized", "NotAuthenticated", 1074, message, {}};
}

ApiError ApiError::InvalidTitleId() {
    return {400, "BadRequest", "InvalidTitleId", 1004, "Invalid title id", {}};
}

ApiError ApiError::AccountNotFound() {
    return {400, "BadRequest", "AccountNotFound", 1001, "User not found", {}};
}

ApiError ApiError::InvalidVirtualCurrency(const std::string& code) {
    return {400, "BadRequest", "InvalidVirtualCurrency", 1051, "Invalid virtual currency: " + code, {}};
}

ApiError ApiError::ServiceUnavailable(const std::string& message) {
    return {503, "ServiceUnavailable", "ServiceUnavailable", 1123, message, {}};
}

ApiError ApiError::InternalServerError(const std::string& message) {
    return {500, "InternalServerError", "InternalServerError", 1110, message, {}};
}

ApiError ApiError::NoSuchCall(const std::string& call) {
    return {404, "NotFound", "InvalidRequest", 1071, "No such call: " + call, {}};
}

// Codes without a case fall back to a 400 body, so 414 would be reported as 400 BadRequest with
// the caller's message kept.
ApiError ApiError::Refused(int httpCode, const std::string& message) {
    switch (httpCode) {
        case 413:
            return {413, "PayloadTooLarge", "InvalidRequest", 1071, message, {}};
        case 431:
            return {431, "RequestHeaderFieldsTooLarge", "InvalidRequest", 1071, message, {}};
        case 501:
            return {501, "NotImplemented", "InvalidRequest", 1071, message, {}};
        case 503:
            return {503, "ServiceUnavailable", "ServiceUnavailable", 1123, message, {}};
        default:
            return {400, "BadRequest", "InvalidRequest", 1071, message, {}};
    }
}

nlohmann::json SuccessEnvelope(nlohmann::json data) {
    return {{"code", 200}, {"status", "OK"}, {"data", std::move(data)}};
}
