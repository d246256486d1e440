/*
 * Records backend calls and leaves them waiting until an answer is chosen for them. Each service
 * method encodes its request with PlayfabJson and passes it to Record, which appends the call to
 * `made` and its callbacks to `callbacks`. A call's index in `made` is therefore its handle for
 * Succeed and Fail, which both go through Take. Entries are not removed here, so an index stays
 * valid as later calls arrive.
 */
#include "platform/playfab/ScriptedPlayfabClient.h"

#include <algorithm>
#include <utility>

#include "platform/core/Assert.h"
#include "platform/playfab/PlayfabJson.h"

template <class Result>
void ScriptedPlayfabClient::Record(Call call, SuccessCallback<Result> onSuccess, ErrorCallback onError) {
    // Both vectors must grow together, since Take uses one index for the two.
    made.push_back(std::move(call));
    // The success callback is stored in a std::any under its exact type, so Succeed finds it only
    // when given the same Result as here.
    callbacks.push_back(Open{std::move(onSuccess), std::move(onError)});
}

void ScriptedPlayfabClient::LoginWithCustomID(const LoginWithCustomIDRequest& request,
                                              SuccessCallback<LoginResult> onSuccess, ErrorCallback onError) {
    // The request has no title id, so a fixed one fills the encoder's argument.
    Record<LoginResult>(Call{"LoginWithCustomID", PlayfabJson::EncodeLogin(request, "scripted"), {}, 0, false}, std::move(onSuccess),
                        std::move(onError));
}

void ScriptedPlayfabClient::GetTitleData(const GetTitleDataRequest& request,
                                         SuccessCallback<GetTitleDataResult> onSuccess, ErrorCallback onError) {
    Record<GetTitleDataResult>(Call{"GetTitleData", PlayfabJson::Encode(request), {}, 0, false}, std::move(onSuccess),
                               std::move(onError));
}

void ScriptedPlayfabClient::GetUserInventory(const GetUserInventoryRequest& request,
                                             SuccessCallback<GetUserInventoryResult> onSuccess,
                                             ErrorCallback onError) {
    Record<GetUserInventoryResult>(Call{"GetUserInventory", PlayfabJson::Encode(request), {}, 0, false}, std::move(onSuccess),
                                   std::move(onError));
}

void ScriptedPlayfabClient::AddUserVirtualCurrency(const AddUserVirtualCurrencyRequest& request,
                                                   SuccessCallback<ModifyUserVirtualCurrencyResult> onSuccess,
                                                   ErrorCallback onError) {
    Record<ModifyUserVirtualCurrencyResult>(
        {"AddUserVirtualCurrency", PlayfabJson::Encode(request), request.VirtualCurrency, request.Amount, false},
        std::move(onSuccess), std::move(onError));
}

void ScriptedPlayfabClient::SubtractUserVirtualCurrency(const SubtractUserVirtualCurrencyRequest& request,
                                                        SuccessCallback<ModifyUserVirtualCurrencyResult> onSuccess,
                                                        ErrorCallback onError) {
    Record<ModifyUserVirtualCurrencyResult>(
        {"SubtractUserVirtualCurrency", PlayfabJson::Encode(request), request.VirtualCurrency, request.Amount, false},
        std::move(onSuccess), std::move(onError));
}

std::size_t ScriptedPlayfabClient::OpenCount(std::string_view name) const {
    // An empty name counts every open call, while OldestOpen compares names literally.
    return static_cast<std::size_t>(std::count_if(made.begin(), made.end(), [name](const Call& call) {
        return !call.answered && (name.empty() || call.name == name);
    }));
}

std::optional<std::size_t> ScriptedPlayfabClient::OldestOpen(std::string_view name) const {
    for (std::size_t index = 0; index < made.size(); ++index) {
        if (!made[index].answered && made[index].name == name) return index;
    }
    return std::nullopt;
}

void ScriptedPlayfabClient::Fail(std::size_t index, const PlayFabError& error) {
    // The callbacks are moved into a local first, because running one may record a new call and
    // reallocate `callbacks`.
    const Open open = Take(index);
    if (open.onError) open.onError(error);
}

ScriptedPlayfabClient::Open ScriptedPlayfabClient::Take(std::size_t index) {
    // Each call is answered at most once: its callbacks are moved out below, leaving nothing to
    // run a second time.
    LB_ASSERT(index < made.size() && !made[index].answered);
    made[index].answered = true;
    return std::move(callbacks[index]);
}
