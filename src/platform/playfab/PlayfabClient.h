#pragma once

#include <functional>

#include "platform/playfab/PlayfabModels.h"

/// The backend's client calls as the game uses them. Call from the main thread only; every call ends in exactly one
/// of its two callbacks, later, on the main thread (never inside the call itself).
class PlayfabClient {
public:
    template <class Result>
    using SuccessCallback = std::function<void(const Result& result)>;
    using ErrorCallback = std::function<void(const PlayFabError& error)>;

    virtual ~PlayfabClient() = default;

    /// Logs in (creating the account if asked); on success the client holds the session for the calls below.
    virtual void LoginWithCustomID(const LoginWithCustomIDRequest& request, SuccessCallback<LoginResult> onSuccess,
                                   ErrorCallback onError) = 0;
    virtual void GetTitleData(const GetTitleDataRequest& request, SuccessCallback<GetTitleDataResult> onSuccess,
                              ErrorCallback onError) = 0;
    virtual void GetUserInventory(const GetUserInventoryRequest& request,
                                  SuccessCallback<GetUserInventoryResult> onSuccess, ErrorCallback onError) = 0;
    virtual void AddUserVirtualCurrency(const AddUserVirtualCurrencyRequest& request,
                                        SuccessCallback<ModifyUserVirtualCurrencyResult> onSuccess,
                                        ErrorCallback onError) = 0;
    virtual void SubtractUserVirtualCurrency(const SubtractUserVirtualCurrencyRequest& request,
                                             SuccessCallback<ModifyUserVirtualCurrencyResult> onSuccess,
                                             ErrorCallback onError) = 0;
    /// True once a login reply has been delivered: the client holds a session ticket.
    virtual bool IsClientLoggedIn() const = 0;

    /// The client the game's backend code talks through, or null when none is installed. The installer keeps it
    /// alive until it installs another (or null).
    static PlayfabClient* Current();
    static void Install(PlayfabClient* client);
};
