#pragma once

/// libcurl's process-wide set-up, done once for every part of the game that talks HTTP.
class CurlLibrary {
public:
    /// Initialises libcurl the first time it is called; later calls do nothing. Call before making a handle.
    static void Start();
};
