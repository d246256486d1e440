/*
 * Sends each backend call as a JSON POST and brings its reply back to the main thread. The public
 * calls only encode their request and name the endpoint; Send does the rest for all of them. A
 * reply passes from the transport's completion to MainThreadQueue, is parsed there, and ends in
 * one of the two callbacks. A successful login stores the session ticket that later calls send.
 */
#include "platform/playfab/PlayfabHttpClient.h"

#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "platform/device/MainThreadQueue.h"
#include "platform/playfab/PlayfabJson.h"

// Held apart from the client so that a reply can ask, through a weak pointer, whether the client
// still exists.
struct PlayfabHttpClient::Session {
    std::string ticket;  ///< main thread only; a secret, never logged
};

namespace {

// Puts both ways of failing, no HTTP reply at all and a reply that reports or is an error, into
// the same Reply type, so Send has a single error path.
template <class Result>
PlayfabJson::Reply<Result> Interpret(const HttpPostResponse& response) {
    if (!response.received) return PlayfabJson::ConnectionFailure(response.failure);
    return PlayfabJson::ReadReply<Result>(response.status, response.body);
}

}  // namespace

PlayfabHttpClient::PlayfabHttpClient(PlayfabSettings settings)
    : settings(std::move(settings)), session(std::make_shared<Session>()) {}

// The transport goes first (members die in reverse order), so no completion can touch the session after this.
PlayfabHttpClient::~PlayfabHttpClient() = default;

template <class Result>
void PlayfabHttpClient::Send(std::string_view call, std::string body, SuccessCallback<Result> onSuccess,
                             ErrorCallback onError) {
    HttpPostRequest request;
    request.url = fmt::format("{}/Client/{}", settings.baseAddress, call);
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    // Read when the call is made: calls sent before a login reply is delivered go out without the
    // ticket, even if they finish after it.
    if (!session->ticket.empty()) request.headers.emplace_back("X-Authorization", session->ticket);
    request.body = std::move(body);
    request.timeout = settings.timeout;

    // Weak, so that a reply in flight does not keep the session alive; once the client is gone the
    // lock below fails and the reply is dropped.
    std::weak_ptr<Session> owner = session;
    transport.Post(std::move(request), [owner, onSuccess = std::move(onSuccess), onError = std::move(onError)](
                                           HttpPostResponse response) mutable {
        // The worker thread only moves the response and callbacks along; parsing, the ticket and
        // the callbacks stay on the main thread.
        MainThreadQueue::Post([owner, response = std::move(response), onSuccess = std::move(onSuccess),
                               onError = std::move(onError)] {
            const std::shared_ptr<Session> alive = owner.lock();
            if (!alive) return;
            PlayfabJson::Reply<Result> reply = Interpret<Result>(response);
            if (auto* error = std::get_if<PlayFabError>(&reply)) {
                if (onError) onError(*error);
                return;
            }
            const Result& result = std::get<Result>(reply);
            // Stored before onSuccess runs, so that callback can already make calls that need the
            // session. A failed login returns above and leaves an earlier ticket in place.
            if constexpr (std::is_same_v<Result, LoginResult>) alive->ticket = result.SessionTicket;
            if (onSuccess) onSuccess(result);
        });
    });
}

void PlayfabHttpClient::LoginWithCustomID(const LoginWithCustomIDRequest& request,
                                          SuccessCallback<LoginResult> onSuccess, ErrorCallback onError) {
    Send<LoginResult>("LoginWithCustomID", PlayfabJson::EncodeLogin(request, settings.titleId), std::move(onSuccess),
                      std::move(onError));
}

void PlayfabHttpClient::GetTitleData(const GetTitleDataRequest& request, SuccessCallback<GetTitleDataResult> onSuccess,
                                     ErrorCallback onError) {
    Send<GetTitleDataResult>("GetTitleData", PlayfabJson::Encode(request), std::move(onSuccess), std::move(onError));
}

void PlayfabHttpClient::GetUserInventory(const GetUserInventoryRequest& request,
                                         SuccessCallback<GetUserInventoryResult> onSuccess, ErrorCallback onError) {
    Send<GetUserInventoryResult>("GetUserInventory", PlayfabJson::Encode(request), std::move(onSuccess),
                                 std::move(onError));
}

void PlayfabHttpClient::AddUserVirtualCurrency(const AddUserVirtualCurrencyRequest& request,
                                               SuccessCallback<ModifyUserVirtualCurrencyResult> onSuccess,
                                               ErrorCallback onError) {
    Send<ModifyUserVirtualCurrencyResult>("AddUserVirtualCurrency", PlayfabJson::Encode(request),
                                          std::move(onSuccess), std::move(onError));
}

void PlayfabHttpClient::SubtractUserVirtualCurrency(const SubtractUserVirtualCurrencyRequest& request,
                                                    SuccessCallback<ModifyUserVirtualCurrencyResult> onSuccess,
                                                    ErrorCallback onError) {
    Send<ModifyUserVirtualCurrencyResult>("SubtractUserVirtualCurrency", PlayfabJson::Encode(request),
                                          std::move(onSuccess), std::move(onError));
}

bool PlayfabHttpClient::IsClientLoggedIn() const { return !session->ticket.empty(); }
