#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/playfab/PlayfabModels.h"

/// The service's JSON: request bodies out; reply envelopes in, read into the records or into an error.
namespace PlayfabJson {

template <class T>
using Reply = std::variant<T, PlayFabError>;

std::string EncodeLogin(const LoginWithCustomIDRequest& request, std::string_view titleId);
std::string Encode(const GetTitleDataRequest& request);
std::string Encode(const GetUserInventoryRequest& request);
std::string Encode(const AddUserVirtualCurrencyRequest& request);
std::string Encode(const SubtractUserVirtualCurrencyRequest& request);

/// The success envelope's data read as T, the service's error wrapper as an error, anything else a JsonParseError.
/// Works whatever the HTTP status, since the service may report errors with 200.
template <class T>
Reply<T> ReadReply(long httpStatus, std::string_view body);

/// The error for a call that got no HTTP reply at all.
PlayFabError ConnectionFailure(std::string message);

}  // namespace PlayfabJson
