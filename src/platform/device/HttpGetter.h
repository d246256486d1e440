#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

/// What a server answered: any status, 404 and 500 included.
struct HttpResponse {
    int status = 0;
    std::string body;
};

/// Why no response came; the `code` of the `Error` a request ends with.
enum class HttpError { TimedOut = 1, BadAddress, TooLarge, Failed };

/// Where the game's GET requests go: the HttpClient of the running game, unless something stands in front of it
/// (a recording of the play session, or its replay).
class HttpGetter {
public:
    using Callback = std::function<void(const Result<HttpResponse>& result)>;

    virtual ~HttpGetter() = default;

    /// Starts a GET of `url` that gives up after `timeout`. `done` runs exactly once, on the main thread in a later
    /// frame, unless the getter goes first.
    virtual void Get(std::string_view url, std::chrono::milliseconds timeout, Callback done) = 0;

    /// The installed getter, else the HttpClient of the running game, else null.
    static HttpGetter* Current();
    /// Puts `getter` in front of the HttpClient until it is replaced; null goes back to the HttpClient. The caller
    /// keeps it alive meanwhile. Returns the getter installed before (null: none was).
    static HttpGetter* Install(HttpGetter* getter);
};
