// libFuzzer target for the backend client's reading of replies: scripts/fuzz fuzz-replies SECONDS
//
// Input: one byte choosing the call (login, title data, inventory, currency change), two bytes of HTTP status,
// then the reply's body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/playfab/PlayfabJson.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// A reply is a result or an error that says what went wrong, whatever the body holds.
template <class T>
void Read(long status, std::string_view body) {
    const PlayfabJson::Reply<T> reply = PlayfabJson::ReadReply<T>(status, body);
    if (const PlayFabError* error = std::get_if<PlayFabError>(&reply)) {
        Require(!error->ErrorMessage.empty());
        return;
    }
    Require(status == 200);
    if constexpr (std::is_same_v<T, LoginResult>) Require(!std::get<T>(reply).SessionTicket.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // Mostly 200, as most replies are; the others reach the error paths.
    const long status = data[1] < 192 ? 200 : 100 + (data[1] * 256 + data[2]) % 500;
    const std::string_view body(reinterpret_cast<const char*>(data + 3), size - 3);
    switch (data[0] % 4) {
        case 0:
            Read<LoginResult>(status, body);
            break;
        case 1:
            Read<GetTitleDataResult>(status, body);
            break;
        case 2:
            Read<GetUserInventoryResult>(status, body);
            break;
        default:
            Read<ModifyUserVirtualCurrencyResult>(status, body);
            break;
    }
    return 0;
}
