#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/playfab/HttpPostTransport.h"
#include "platform/playfab/PlayfabClient.h"
#include "platform/playfab/PlayfabSettings.h"

/// The backend client over HTTP(S): `POST <base>/Client/<Call>` with the service's JSON envelopes and the session
/// ticket in `X-Authorization`. Requests run on the transport's worker thread; every reply, error or failure is
/// delivered through MainThreadQueue, so callbacks run on the main thread and only after the call has returned.
/// Calls still open when the client goes are dropped without a callback.
class PlayfabHttpClient final : public PlayfabClient {
public:
    explicit PlayfabHttpClient(PlayfabSettings settings);
    ~PlayfabHttpClient() override;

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
    bool IsClientLoggedIn() const override;

private:
    struct Session;

    template <class Result>
    void Send(std::string_view call, std::string body, SuccessCallback<Result> onSuccess, ErrorCallback onError);

    PlayfabSettings settings;
    std::shared_ptr<Session> session;  ///< shared with replies in flight, which check it is still alive
    HttpPostTransport transport;
};
