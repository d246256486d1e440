#pragma once

#include <string>

/// libcurl's process-wide set-up, done once for every part of the game that talks HTTP.
class CurlLibrary {
public:
    /// Initialises libcurl the first time it is called; later calls do nothing. Call before making a handle.
    static void Start();

    /// The value for CURLOPT_ACCEPT_ENCODING: every encoding curl decodes (""), or none (null) for a server on
    /// this machine, where compressing replies only costs both ends time.
    static const char* AcceptedEncodings(const std::string& url);
};
