#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/playfab/PlayfabClient.h"

/// A backend client for tests: it records every call and answers only when the test says so, in any order, with
/// a result or an error. Answers run the callbacks at once, as the main thread's queue would.
class ScriptedPlayfabClient final : public PlayfabClient {
public:
    struct Call {
        std::string name;            ///< "LoginWithCustomID", "AddUserVirtualCurrency", ...
        std::string body;            ///< the request as the HTTP client would send it
        std::string virtualCurrency; ///< add and subtract only
        std::int32_t amount = 0;     ///< add and subtract only
        bool answered = false;
    };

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

    /// Pretends a login happened (or a session ended) without a login call.
    void SetLoggedIn(bool value) { loggedIn = value; }

    /// Every call made so far, answered or not, in the order made.
    const std::vector<Call>& calls() const { return made; }
    /// Calls named `name` (all when empty) still waiting for an answer.
    std::size_t OpenCount(std::string_view name = {}) const;
    /// Index of the oldest unanswered call named `name`, if any.
    std::optional<std::size_t> OldestOpen(std::string_view name) const;

    /// Answers call `index` with a result of its call's type; a login success also logs the client in.
    template <class Result>
    void Succeed(std::size_t index, const Result& result) {
        const Open open = Take(index);
        if constexpr (std::is_same_v<Result, LoginResult>) loggedIn = true;
        if (const auto* callback = std::any_cast<SuccessCallback<Result>>(&open.onSuccess); callback && *callback) {
            (*callback)(result);
        }
    }
    /// Answers call `index` with an error.
    void Fail(std::size_t index, const PlayFabError& error);

private:
    struct Open {
        std::any onSuccess;  ///< the SuccessCallback of the call's result type
        ErrorCallback onError;
    };

    template <class Result>
    void Record(Call call, SuccessCallback<Result> onSuccess, ErrorCallback onError);
    /// Marks the call answered and hands out its callbacks (which may make new calls while they run).
    Open Take(std::size_t index);

    std::vector<Call> made;
    std::vector<Open> callbacks;  ///< parallel to `made`
    bool loggedIn = false;
};
