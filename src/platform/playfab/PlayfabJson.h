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

/// The service's success envelope around `result`, as the service answers the call: ReadReply reads it back the same.
std::string EncodeReply(const LoginResult& result);
std::string EncodeReply(const GetTitleDataResult& result);
std::string EncodeReply(const GetUserInventoryResult& result);
std::string EncodeReply(const ModifyUserVirtualCurrencyResult& result);
/// The service's error wrapper for `error`, which ReadReply reads back the same (also an error the client made).
std::string EncodeError(const PlayFabError& error);

/// The success envelope's data read as T, the service's error wrapper as an error, anything else a JsonParseError.
/// Works whatever the HTTP status, since the service may report errors with 200.
template <class T>
Reply<T> ReadReply(long httpStatus, std::string_view body);

/// The error for a call that got no HTTP reply at all.
PlayFabError ConnectionFailure(std::string message);

}  // namespace PlayfabJson
