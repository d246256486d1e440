#pragma once

#include <memory>
#include <string>

#include "app/BackendSettings.h"
#include "platform/core/Result.h"

class BackendService;
class PlayfabHttpClient;

/// The game's way to its backend for one run: the embedded local service when the settings name no address,
/// and the HTTP client (installed as PlayfabClient::Current) that talks to it or to the real title. Make it
/// before the engine and let it outlive it.
class BackendConnection {
public:
    /// Starts the embedded service (database in the data folder) when needed and installs the client.
    static Result<std::unique_ptr<BackendConnection>> Open(const BackendSettings& settings);
    ~BackendConnection();
    BackendConnection(const BackendConnection&) = delete;
    BackendConnection& operator=(const BackendConnection&) = delete;

    /// The embedded service, or null when the game talks to a real title.
    BackendService* embedded() const { return service.get(); }
    /// What the connectivity probe fetches.
    const std::string& probeAddress() const { return probe; }

private:
    BackendConnection() = default;

    std::unique_ptr<BackendService> service;
    std::unique_ptr<PlayfabHttpClient> client;
    std::string probe;
};
