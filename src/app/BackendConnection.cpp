/*
 * Builds the game's route to its backend and takes it down again. With an empty address it starts
 * the embedded service first, since the client needs the address that service reports; otherwise
 * the configured address is used. The finished client becomes the installed one, and the
 * destructor goes the other way: uninstall, drop the client, stop the service.
 */
#include "app/BackendConnection.h"

#include "emulator/BackendService.h"
#include "platform/core/Log.h"
#include "platform/device/DataFolder.h"
#include "platform/playfab/PlayfabHttpClient.h"

Result<std::unique_ptr<BackendConnection>> BackendConnection::Open(const BackendSettings& settings) {
    std::unique_ptr<BackendConnection> connection(new BackendConnection());
    PlayfabSettings client{settings.address, settings.titleId, settings.timeout};
    connection->probe = settings.probeAddress;
    if (settings.address.empty()) {
        BackendConfig config = settings.embedded;
        config.titleId = settings.titleId;
        config.dataDir = DataFolder::Path();
        Result<std::unique_ptr<BackendService>> started = BackendService::Start(std::move(config));
        if (!started) return Fail(started.error().code, "cannot start the local backend: " + started.error().message);
        connection->service = std::move(*started);
        client.baseAddress = connection->service->address();
        if (connection->probe.empty()) connection->probe = client.baseAddress + "/health";
        Log::Info("local backend listening on {}, reached at {}", connection->service->listeningOn(),
                  client.baseAddress);
    } else if (connection->probe.empty()) {
        connection->probe = kPublicProbeAddress;
    }
    connection->client = std::make_unique<PlayfabHttpClient>(std::move(client));
    PlayfabClient::Install(connection->client.get());
    return connection;
}

BackendConnection::~BackendConnection() {
    // A different client installed since then is left in place. The client goes before the service
    // it may be talking to.
    if (PlayfabClient::Current() == client.get()) PlayfabClient::Install(nullptr);
    client.reset();
    if (service) service->Stop();
}
