#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

/// Opens an address in the system's browser (or store app): the opener program (`xdg-open` by default) is
/// started directly with the address as its one argument, never through a shell, so no character of the
/// address can run a command. Only absolute http and https addresses with a host are opened. The call returns
/// once the opener is started; the game does not wait for the browser. Main thread only.
class UrlOpener {
public:
    static constexpr std::string_view kDefaultProgram = "xdg-open";
    /// Told on the main thread when an opener that started ends with an error (no browser to hand it to).
    using LateFailure = std::function<void(const Error&)>;
    /// What opens a checked address: Launch, unless a recording or a replay of the play session stands in for it.
    using Opener = std::function<Status(const std::string& address, LateFailure failedLater)>;

    /// Fails at once for a refused address or an opener that cannot start; `failedLater` hears of the rest.
    static Status OpenURL(std::string_view url, LateFailure failedLater = {});
    /// Starts the opener program on `address`, which Check has passed: what OpenURL does with no Opener set.
    static Status Launch(const std::string& address, LateFailure failedLater);
    /// Checked addresses go to `opener` from now on (empty: to Launch); returns the opener it replaces.
    static Opener SetOpener(Opener opener);

    /// A program name looked up on PATH, or a path (deployment and tests).
    static void SetProgram(std::filesystem::path program);

    /// The address as it would be opened, in normal form; fails for anything that is not http or https.
    static Result<std::string> Check(std::string_view url);
};
