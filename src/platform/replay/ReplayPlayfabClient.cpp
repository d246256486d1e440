/*
 * Answers the game's backend calls from a recording. Call checks a request against the recorded
 * one and parks the callbacks in waiting under the call's index; nothing is answered at that
 * point. Later Deliver looks up the index carried by a recorded reply, takes the parked entry out
 * and runs it, which reads the reply text back into the result type the call was made with and
 * picks the success or the error callback.
 */
#include "platform/replay/ReplayPlayfabClient.h"

#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "platform/playfab/PlayfabJson.h"
#include "platform/replay/BackendCallText.h"
#include "platform/replay/PlayReplayer.h"

template <class Result, class Request>
void ReplayPlayfabClient::Call(std::string_view name, const Request& request, SuccessCallback<Result> onSuccess,
                               ErrorCallback onError) {
    // Taken even when the recording has no matching call, so that index n stays the nth call
    // counted from 0, as in RecordingPlayfabClient.
    const std::uint32_t index = callsMade++;
    if (const std::optional<BackendCallEntry> recorded = replayer.Answer<BackendCallEntry>("made a backend call")) {
        const std::string made = BackendCallText::Of(request);
        // If the game asks for GetUserInventory where the recording has GetTitleData, or sends
        // other request text, the difference is noted and the call still waits for the reply under
        // its index. A missing entry is noted by Answer itself.
        if (recorded->call != name || recorded->request != made) {
            replayer.NoteDivergence(fmt::format("backend call {} was {} {}, the recording's {} {}", index, name, made,
                                                recorded->call, recorded->request));
        }
    }
    waiting.emplace(index,
                    [this, onSuccess = std::move(onSuccess), onError = std::move(onError)](std::string_view reply) {
                        // The recording wrote what the client had read, so the status plays no part in reading it back.
                        PlayfabJson::Reply<Result> read = PlayfabJson::ReadReply<Result>(200, reply);
                        if (auto* result = std::get_if<Result>(&read)) {
                            // Set before the callback runs, so a game that asks IsClientLoggedIn
                            // from inside it hears true. A failed login leaves the flag as it was,
                            // and no later reply clears it.
                            loggedIn = loggedIn || std::is_same_v<Result, LoginResult>;
                            if (onSuccess) onSuccess(*result);
                        } else if (onError) {
                            onError(std::get<PlayFabError>(read));
                        }
                    });
}

void ReplayPlayfabClient::Deliver(const BackendReplyEntry& reply) {
    const auto found = waiting.find(reply.call);
    // Happens when the game made fewer calls than the recording, or when a second reply comes for
    // an index already answered. The reply is dropped.
    if (found == waiting.end()) {
        replayer.NoteDivergence(
            fmt::format("the recording's reply to backend call {} has no call to answer", reply.call));
        return;
    }
    // Moved out and erased before it runs, so each call is answered at most once, and the callback
    // is free to make further calls, which add their own entries to waiting.
    const std::function<void(std::string_view)> answer = std::move(found->second);
    waiting.erase(found);
    answer(reply.reply);
}

void ReplayPlayfabClient::LoginWithCustomID(const LoginWithCustomIDRequest& request,
                                            SuccessCallback<LoginResult> onSuccess, ErrorCallback onError) {
    Call("LoginWithCustomID", request, std::move(onSuccess), std::move(onError));
}

void ReplayPlayfabClient::GetTitleData(const GetTitleDataRequest& request,
                                       SuccessCallback<GetTitleDataResult> onSuccess, ErrorCallback onError) {
    Call("GetTitleData", request, std::move(onSuccess), std::move(onError));
}

void ReplayPlayfabClient::GetUserInventory(const GetUserInventoryRequest& request,
                                           SuccessCallback<GetUserInventoryResult> onSuccess, ErrorCallback onError) {
    Call("GetUserInventory", request, std::move(onSuccess), std::move(onError));
}

void ReplayPlayfabClient::AddUserVirtualCurrency(const AddUserVirtualCurrencyRequest& request,
                                                 SuccessCallback<ModifyUserVirtualCurrencyResult> onSuccess,
                                                 ErrorCallback onError) {
    // No balance is worked out here: the game sees whatever result or error the recorded reply
    // holds, whatever amount it asked for.
    Call("AddUserVirtualCurrency", request, std::move(onSuccess), std::move(onError));
}

void ReplayPlayfabClient::SubtractUserVirtualCurrency(const SubtractUserVirtualCurrencyRequest& request,
                                                      SuccessCallback<ModifyUserVirtualCurrencyResult> onSuccess,
                                                      ErrorCallback onError) {
    Call("SubtractUserVirtualCurrency", request, std::move(onSuccess), std::move(onError));
}
