/*
 * Wraps a live backend client so that a session's calls and replies can be paired up again later.
 * Each public method hands its callbacks to Watch, which records the call under a running index
 * and returns wrapped callbacks, and then makes the live call with those. When the live client
 * answers, the wrapper records the reply under the same index and runs the game's callback. The
 * index, not the order of arrival, ties a reply to its call.
 */
#include "platform/replay/RecordingPlayfabClient.h"

#include <type_traits>
#include <utility>

#include "platform/playfab/PlayfabJson.h"
#include "platform/replay/BackendCallText.h"
#include "platform/replay/PlayRecorder.h"

RecordingPlayfabClient::RecordingPlayfabClient(PlayfabClient& live, PlayRecorder& recorder)
    : live(live), recorder(recorder) {}

template <class Result, class Request>
std::pair<PlayfabClient::SuccessCallback<Result>, PlayfabClient::ErrorCallback> RecordingPlayfabClient::Watch(
    std::string_view call, const Request& request, SuccessCallback<Result> onSuccess, ErrorCallback onError) {
    // Counts from 0 in the order the calls are made. If call 0 is a login and call 1 reads title
    // data, and the second is answered first, its reply is still recorded with index 1.
    // ReplayPlayfabClient counts the same way, so every call must take exactly one index.
    const std::uint32_t index = callsMade++;
    // Recorded before the live call is made, so the call's entry comes before its reply even if
    // the client answers at once.
    recorder.Record(BackendCallEntry{std::string(call), BackendCallText::Of(request)});
    // The wrappers hold the recorder and not this client, so a late reply does not touch this
    // object; the recorder must outlive every call still waiting.
    PlayRecorder* notes = &recorder;
    auto success = [notes, index, onSuccess = std::move(onSuccess)](const Result& result) {
        if constexpr (std::is_same_v<Result, LoginResult>) {
            // The ticket is replaced in a copy, because the game must still receive the real one
            // in result.
            LoginResult kept = result;
            kept.SessionTicket = BackendCallText::kTicketLeftOut;
            notes->Record(BackendReplyEntry{index, PlayfabJson::EncodeReply(kept)});
        } else {
            notes->Record(BackendReplyEntry{index, PlayfabJson::EncodeReply(result)});
        }
        // The game may pass an empty callback; the reply is recorded all the same.
        if (onSuccess) onSuccess(result);
    };
    auto failure = [notes, index, onError = std::move(onError)](const PlayFabError& error) {
        notes->Record(BackendReplyEntry{index, PlayfabJson::EncodeError(error)});
        if (onError) onError(error);
    };
    return {std::move(success), std::move(failure)};
}

void RecordingPlayfabClient::LoginWithCustomID(const LoginWithCustomIDRequest& request,
                                               SuccessCallback<LoginResult> onSuccess, ErrorCallback onError) {
    // The game's callbacks are moved into the wrappers, so from here on only success and failure
    // may be passed on. The name must be spelt as in ReplayPlayfabClient, which compares it.
    auto [success, failure] = Watch("LoginWithCustomID", request, std::move(onSuccess), std::move(onError));
    live.LoginWithCustomID(request, std::move(success), std::move(failure));
}

void RecordingPlayfabClient::GetTitleData(const GetTitleDataRequest& request,
                                          SuccessCallback<GetTitleDataResult> onSuccess, ErrorCallback onError) {
    auto [success, failure] = Watch("GetTitleData", request, std::move(onSuccess), std::move(onError));
    live.GetTitleData(request, std::move(success), std::move(failure));
}

void RecordingPlayfabClient::GetUserInventory(const GetUserInventoryRequest& request,
                                              SuccessCallback<GetUserInventoryResult> onSuccess,
                                              ErrorCallback onError) {
    auto [success, failure] = Watch("GetUserInventory", request, std::move(onSuccess), std::move(onError));
    live.GetUserInventory(request, std::move(success), std::move(failure));
}

void RecordingPlayfabClient::AddUserVirtualCurrency(const AddUserVirtualCurrencyRequest& request,
                                                    SuccessCallback<ModifyUserVirtualCurrencyResult> onSuccess,
                                                    ErrorCallback onError) {
    auto [success, failure] = Watch("AddUserVirtualCurrency", request, std::move(onSuccess), std::move(onError));
    live.AddUserVirtualCurrency(request, std::move(success), std::move(failure));
}

void RecordingPlayfabClient::SubtractUserVirtualCurrency(const SubtractUserVirtualCurrencyRequest& request,
                                                         SuccessCallback<ModifyUserVirtualCurrencyResult> onSuccess,
                                                         ErrorCallback onError) {
    // This call and AddUserVirtualCurrency share a result type, and a reply entry holds just the
    // index and the text, so the call entry is what tells the two apart.
    auto [success, failure] = Watch("SubtractUserVirtualCurrency", request, std::move(onSuccess), std::move(onError));
    live.SubtractUserVirtualCurrency(request, std::move(success), std::move(failure));
}
