#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/EngineSystem.h"
#include "platform/core/Result.h"
#include "platform/device/HttpGetter.h"

class CurlMultiWorker;

/// Asynchronous HTTP GET for small documents, such as the connectivity probe's page. One background thread
/// runs every transfer; each result reaches its callback on the main thread through `MainThreadQueue`, so a
/// queue must be installed. Only http and https, redirects followed within them (at most five), certificates
/// and host names checked. Destroying the client cancels what is in flight; callbacks not yet run are dropped.
class HttpClient final : public EngineSystem, public HttpGetter {
public:
    struct Options {
        /// Certificates to trust instead of the system's (a private authority); empty: the system's.
        std::filesystem::path certificateAuthorityFile;
        /// A longer body ends the transfer with `HttpError::TooLarge`.
        std::size_t maxBodyBytes = std::size_t{1} << 20;
    };
    HttpClient();
    explicit HttpClient(Options options);
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient() override;

    /// The client of the running game, or null when none is installed (the latest one made).
    static HttpClient* Current();

    /// Starts a GET of `url` that gives up after `timeout` (connecting and reading together). `done` runs
    /// exactly once, in a later frame's drain of the main-thread queue, unless the client is destroyed first.
    void Get(std::string_view url, std::chrono::milliseconds timeout, Callback done) override;

private:
    const Options options;
    std::unique_ptr<CurlMultiWorker> worker;
    // Expires when the client goes, so results queued for the main thread find their callback gone.
    std::shared_ptr<int> alive;
};
