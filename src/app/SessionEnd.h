#pragma once

#include <chrono>

/// How long a quit waits for the backend to take the changes it has not yet acknowledged.
inline constexpr std::chrono::milliseconds kBackendWaitAtQuit{2000};

/// The end of every run, however it was asked to end (the window closed, SIGTERM or SIGINT, --seconds reached):
/// the playfield goes into the data file once more, the backend is sent what it has not acknowledged and given
/// up to `backendWait` to take it (what it does not take stays recorded beside the balances for the next start),
/// and the preferences are written out. The game does not move meanwhile; only the backend's replies are taken.
void EndSession(std::chrono::milliseconds backendWait = kBackendWaitAtQuit);
