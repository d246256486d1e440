#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CurlMultiWorker;

struct HttpPostRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  ///< may hold secrets: never logged
    std::string body;
    std::chrono::milliseconds timeout{10000};  ///< the whole exchange, connecting included
};

struct HttpPostResponse {
    bool received = false;  ///< an HTTP reply arrived; otherwise `failure` says why not
    bool timedOut = false;
    long status = 0;
    std::string body;
    std::string failure;
};

/// HTTP POSTs on one worker thread that keeps many exchanges in flight at once and reuses connections. Certificates
/// are checked, redirects are not followed, and only http and https are spoken.
class HttpPostTransport {
public:
    /// Runs on the worker thread, once per request.
    using Completion = std::function<void(HttpPostResponse response)>;

    HttpPostTransport();
    /// Abandons what is still in flight; those completions never run.
    ~HttpPostTransport();
    HttpPostTransport(const HttpPostTransport&) = delete;
    HttpPostTransport& operator=(const HttpPostTransport&) = delete;

    /// Thread-safe.
    void Post(HttpPostRequest request, Completion done);

private:
    std::unique_ptr<CurlMultiWorker> worker;
};
