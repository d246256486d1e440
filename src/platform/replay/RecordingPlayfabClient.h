#pragma once

#include <cstdint>
#include <string_view>

#include "platform/playfab/PlayfabClient.h"

class PlayRecorder;

/// Stands in front of the game's backend client while a play session is recorded: every call goes on to the live
/// client, and the recorder hears of the call and, when it comes, of its reply (without the session ticket).
class RecordingPlayfabClient final : public PlayfabClient {
public:
    RecordingPlayfabClient(PlayfabClient& live, PlayRecorder& recorder);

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
    bool IsClientLoggedIn() const override { return live.IsClientLoggedIn(); }

    PlayfabClient& liveClient() const { return live; }

private:
    /// Notes the call, and wraps its callbacks so the reply is noted before the game hears it.
    template <class Result, class Request>
    std::pair<SuccessCallback<Result>, ErrorCallback> Watch(std::string_view call, const Request& request,
                                                            SuccessCallback<Result> onSuccess, ErrorCallback onError);

    PlayfabClient& live;
    PlayRecorder& recorder;
    std::uint32_t callsMade = 0;
};
