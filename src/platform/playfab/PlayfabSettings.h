#pragma once

#include <chrono>
#include <string>

/// Where the backend client sends its calls.
struct PlayfabSettings {
    /// Scheme, host and port, no trailing slash: "http://127.0.0.1:41017" for the local service,
    /// "https://<title>.playfabapi.com" for a real title.
    std::string baseAddress;
    std::string titleId;
    /// For each call as a whole, connecting included.
    std::chrono::milliseconds timeout{10000};
};
