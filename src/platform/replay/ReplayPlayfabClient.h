#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/playfab/PlayfabClient.h"
#include "platform/replay/PlayLog.h"

class PlayReplayer;

/// The backend client of a replay: each call is checked against the recording's, and its callbacks hear the recorded
/// reply when the replay hands it over, in the frame the recording took it.
class ReplayPlayfabClient final : public PlayfabClient {
public:
    explicit ReplayPlayfabClient(PlayReplayer& replayer) : replayer(replayer) {}

    void LoginWithCustomID(const LoginWithCustomIDRequest& request, SuccessCallback<LoginResult> onSuccess,
                           ErrorCallback onError) override;
    void GetTitleData(const GetTitleDataRequest& request, SuccessCallback<GetTitleDataResult> onSuccess,
                      ErrorCallback onError) override;
    void GetUserInventory(const GetUserInventoryRequest& request, SuccessCallback<GetUserInventoryResult> onSuccess,
                          ErrorCallback onError) override;
    void AddUserVirtualCurrency(const AddUserVirtualCurrencyRequest& request,
                                SuccessCallback<ModifyUserVirtualCurrencyResult> onSuccess,
                                ErrorCallback onError) override;
    void SubtractUserVirtualCurrency(const SubtractUserVirtualCurrencyRequest& request,
                                     SuccessCallback<ModifyUserVirtualCurrencyResult> onSuccess,
                                     ErrorCallback onError) override;
    bool IsClientLoggedIn() const override { return loggedIn; }

    /// Hands the recorded reply to the call it answers.
    void Deliver(const BackendReplyEntry& reply);

private:
    template <class Result, class Request>
    void Call(std::string_view name, const Request& request, SuccessCallback<Result> onSuccess, ErrorCallback onError);

    PlayReplayer& replayer;
    std::uint32_t callsMade = 0;
    std::map<std::uint32_t, std::function<void(std::string_view reply)>> waiting;
    bool loggedIn = false;
};
