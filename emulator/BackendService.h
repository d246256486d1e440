#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "emulator/BackendConfig.h"
#include "emulator/FaultInjector.h"
#include "platform/core/Result.h"

/// The local backend service: `POST /Client/<Call>` with the real service's envelopes, players in SQLite, session
/// tickets checked on every call, and `GET /health`. Serves on its own threads from Start until Stop.
class BackendService {
public:
    /// Error code of Start when another service holds the data folder.
    static constexpr int kFolderInUse = 3;

    /// Locks the data folder, opens the database, binds the port and starts serving; the port is taken once this
    /// returns. A bind address other machines can reach is logged as a warning.
    static Result<std::unique_ptr<BackendService>> Start(BackendConfig config);
    /// Stops as Stop does.
    ~BackendService();
    BackendService(const BackendService&) = delete;
    BackendService& operator=(const BackendService&) = delete;

    /// Stops taking connections, cuts injected latencies short, lets the calls being handled answer, closes every
    /// connection whatever its client does, and folds the database's log into its file. Everything acknowledged
    /// before is on disk. Idempotent.
    void Stop();

    int port() const;
    /// "http://127.0.0.1:<port>": what the backend client's base address should be (loopback also when the
    /// service listens on every address).
    std::string address() const;
    /// "0.0.0.0:<port>": where the service really listens, for the log.
    std::string listeningOn() const;
    /// Changeable while serving.
    FaultInjector& faults();
    /// What one client connection that sent `bytes` would receive, answered on the calling thread (HttpFront::Replay).
    std::string Replay(std::string_view bytes);

private:
    struct Impl;
    explicit BackendService(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};
