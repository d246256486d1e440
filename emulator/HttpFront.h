#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <httplib.h>

#include "emulator/RequestFramer.h"
#include "platform/core/Result.h"

/// The service's front door: one listening socket and a few worker threads that watch every connection at once
/// (epoll), so a client that sends slowly, or not at all, holds no thread, only its few bytes. A request reaches the
/// router only once it has arrived whole and within its limits. The front answers by itself a request too large
/// (413, also when its body comes in chunks), a head too large (431), framing that does not parse (400) and a
/// connection past the limit (503); it closes a connection idle too long or whose request does not arrive in time.
/// Stop ends every connection promptly whatever the clients do, once the calls in hand have answered.
class HttpFront {
public:
    struct Settings {
        std::string host = "127.0.0.1";
        int port = 0;  ///< 0: a free one
        int workers = 8;
        int maxConnections = 512;
        std::chrono::milliseconds idleTimeout{15000};     ///< between requests, and from connecting to the first
        std::chrono::milliseconds requestTimeout{10000};  ///< from a request's first byte to its last
        std::chrono::milliseconds writeTimeout{2000};     ///< for an answer to leave
        RequestFramer::Limits limits;
    };
    /// The body (JSON) of the front's own answers, from their status and reason.
    using RefusalBody = std::function<std::string(int status, std::string_view reason)>;

    HttpFront(Settings settings, RefusalBody refusalBody);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    /// The handlers: add them before Listen. The front calls them from its workers.
    httplib::Server& routes();
    /// Binds the port and starts serving.
    Status Listen();
    /// The port bound; 0 before Listen.
    int port() const;
    /// Stops taking connections, lets the calls being handled answer, and closes every connection. Idempotent.
    void Stop();
    /// What a client that sent `bytes` and then closed its side would receive, served on the calling thread through
    /// the same framing and routes (for the fuzzer: no threads, no waiting). `bytes` must fit a socket's buffer.
    std::string Replay(std::string_view bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
