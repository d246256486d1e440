/*
 * Checks an address, then passes its normal form to the installed opener or to Launch, which
 * spawns the opener program. Failures known at once come back as the Status; a nonzero exit is
 * noticed by a detached thread and reported through MainThreadQueue. The program and the installed
 * opener are plain globals without a lock, so they are to be changed and used from one thread.
 */
#include "platform/device/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include <curl/curl.h>
#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/device/MainThreadQueue.h"

extern char** environ;

namespace {

std::filesystem::path program(UrlOpener::kDefaultProgram);
UrlOpener::Opener installedOpener;

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
    void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

// Returns null when the part is absent or curl fails, so callers test the pointer before reading
// the text. The string belongs to curl and is released with curl_free.
CurlText GetPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return nullptr;
    return CurlText(text);
}

// The opener usually hands the address to a browser and ends at once; waiting for it on a thread of its own
// keeps it from lingering as a zombie without holding up the frame.
void ReapLater(pid_t child, std::string name, UrlOpener::LateFailure failed) {
    // The thread owns its own copies because the caller returns at once. When the program
    // succeeds, `failed` is destroyed on this thread without being called, so what it captures
    // must tolerate that.
    std::thread([child, name = std::move(name), failed = std::move(failed)] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended; only that case is retried.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // A program ended by a signal has no exit code and is not reported.
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            const int code = WEXITSTATUS(status);
            // Logging and the callback wait for the main thread; with no queue installed, Post
            // drops both.
            MainThreadQueue::Post([name, code, failed] {
                const Error error = Fail(code, fmt::format("{} could not open the address (exit code {})", name, code));
                Log::Warn("{}", error.message);
                if (failed) failed(error);
            });
        }
    }).detach();
}

}  // namespace

void UrlOpener::SetProgram(std::filesystem::path newProgram) { program = std::move(newProgram); }

UrlOpener::Opener UrlOpener::SetOpener(Opener opener) { return std::exchange(installedOpener, std::move(opener)); }

Result<std::string> UrlOpener::Check(std::string_view url) {
    const std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed) return Fail(ENOMEM, "out of memory");
    // Parsed by libcurl's own URL parser, which refuses spaces and control characters; no scheme is guessed.
    const std::string text(url);
    // c_str() ends at the first NUL, so without this test curl would approve just the part before
    // it.
    if (text.find('\0') != std::string::npos ||
        curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return Fail(EINVAL, fmt::format("not an address: \"{}\"", url));
    }
    const CurlText scheme = GetPart(parsed.get(), CURLUPART_SCHEME);
    if (!scheme || (std::strcmp(scheme.get(), "http") != 0 && std::strcmp(scheme.get(), "https") != 0)) {
        return Fail(EINVAL, fmt::format("only http and https addresses are opened: \"{}\"", url));
    }
    // libcurl reads "http:///path" as the host "path"; a browser would not, so neither do we.
    const std::size_t authority = text.find("://");
    if (authority == std::string::npos || authority + 3 >= text.size() || text[authority + 3] == '/') {
        return Fail(EINVAL, fmt::format("the address has no host: \"{}\"", url));
    }
    const CurlText host = GetPart(parsed.get(), CURLUPART_HOST);
    if (!host || host.get()[0] == '\0') return Fail(EINVAL, fmt::format("the address has no host: \"{}\"", url));
    // The address is rebuilt from the parsed parts, so what gets opened is what was checked and
    // not the caller's spelling.
    const CurlText normal = GetPart(parsed.get(), CURLUPART_URL);
    if (!normal) return Fail(EINVAL, fmt::format("not an address: \"{}\"", url));
    return std::string(normal.get());
}

// A refused address reaches neither the opener nor `failedLater`; the returned error is the only
// notice.
Status UrlOpener::OpenURL(std::string_view url, LateFailure failedLater) {
    Result<std::string> checked = Check(url);
    if (!checked) {
        Log::Warn("address not opened: {}", checked.error().message);
        return checked.error();
    }
    return installedOpener ? installedOpener(*checked, std::move(failedLater))
                           : Launch(*checked, std::move(failedLater));
}

Status UrlOpener::Launch(const std::string& checkedAddress, LateFailure failedLater) {
    // The argument array needs writable char pointers, hence local copies. They have to last only
    // until the spawn call returns.
    std::string programText = program.string();
    std::string address = checkedAddress;
    char* const arguments[] = {programText.data(), address.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener gets no terminal input of ours; its output goes where the game's own goes.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = -1;
    // A program with a folder in it, such as "/usr/bin/xdg-open", is started as given; a bare name
    // is searched for on PATH.
    const int spawned = program.has_parent_path()
                            ? posix_spawn(&child, programText.c_str(), &actions, nullptr, arguments, environ)
                            : posix_spawnp(&child, programText.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The spawn functions return the error number instead of setting errno, so `spawned` itself is
    // what strerror needs.
    if (spawned != 0) {
        Log::Warn("address not opened: cannot start {}: {}", programText, std::strerror(spawned));
        return Fail(spawned, fmt::format("cannot start {}: {}", programText, std::strerror(spawned)));
    }
    // Reached only with a started child, so each one gets its waitpid.
    ReapLater(child, programText, std::move(failedLater));
    return {};
}
