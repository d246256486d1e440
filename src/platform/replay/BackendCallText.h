#pragma once

#include <string>

#include "platform/playfab/PlayfabJson.h"
#include "platform/playfab/PlayfabModels.h"

// How a play log writes the backend calls the game made, so that a replay can tell it makes the same ones. The login
// is written without the device's id: the log names no device, and a replay on another machine logs in alike.
namespace BackendCallText {

inline std::string Of(LoginWithCustomIDRequest request) {
    request.CustomId.clear();
    return PlayfabJson::EncodeLogin(request, "");
}
inline std::string Of(const GetTitleDataRequest& request) { return PlayfabJson::Encode(request); }
inline std::string Of(const GetUserInventoryRequest& request) { return PlayfabJson::Encode(request); }
inline std::string Of(const AddUserVirtualCurrencyRequest& request) { return PlayfabJson::Encode(request); }
inline std::string Of(const SubtractUserVirtualCurrencyRequest& request) { return PlayfabJson::Encode(request); }

/// What stands in a play log for the session ticket of a login reply: the ticket is a secret and never written.
inline constexpr const char* kTicketLeftOut = "not-recorded";

}  // namespace BackendCallText
