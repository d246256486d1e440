/*
 * Compares the local service's full HTTP path with a bare server, then times the player store by
 * direct calls. The HTTP benchmarks share one service and one bare server, each built on first use
 * and kept for later runs, so currency added in one run is still there in the next. Each benchmark
 * thread makes its own caller and reports its iterations as items, which the library adds up
 * across threads. The store benchmarks open their own database in a new folder.
 */
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <memory>
#include <thread>

#include "emulator/BackendService.h"
#include "emulator/PlayerStore.h"
#include "emulator/ServiceCaller.h"
#include "support/TempFolder.h"

// Requests a second from the local service on loopback, one keep-alive connection per benchmark thread, next to a
// bare cpp-httplib server answering a fixed body (the ceiling for this stack).

namespace {

struct Served {
    // Declared before the service, so it is destroyed after it and the data folder outlives its
    // user.
    TempFolder folder;
    std::unique_ptr<BackendService> service;
    std::string ticket;

    // A failed start leaves `service` null and the ticket empty, so callers check `service` before
    // asking for its port.
    Served() {
        BackendConfig config;
        config.titleId = "BENCH";
        config.dataDir = folder.path();  // on disk, as the game runs it
        auto started = BackendService::Start(config);
        if (!started) return;
        service = std::move(started).value();
        ticket = ServiceCaller(service->port()).Login("bench-device", "BENCH");
    }
};

Served& SharedService() {
    static Served served;  // shared by every thread of every run, kept until exit
    return served;
}

struct BareServer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    socket_t listening = INVALID_SOCKET;

    BareServer() {
        server.set_socket_options([this](socket_t socket) {
            const int on = 1;
            ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            // The library runs this callback while binding; the socket is kept because the later
            // listen call needs it.
            listening = socket;
        });
        // About a billion requests per connection, so no reconnects fall inside the timed loop.
        server.set_keep_alive_max_count(1 << 30);
        // A worker stays with a keep-alive connection until it closes, so 72 workers cover the
        // largest run's 64 clients without one waiting for another to finish.
        server.new_task_queue = [] { return new httplib::ThreadPool(72); };
        server.Post("/Client/GetUserInventory", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"code":200,"status":"OK","data":{"VirtualCurrency":{"CN":1}}})", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        ::listen(listening, SOMAXCONN);  // the same backlog as the service
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
};

BareServer& SharedBareServer() {
    // Never deleted, because destroying a std::thread that is still joinable ends the process
    // through std::terminate.
    static BareServer* bare = new BareServer;  // its thread runs until the process ends
    return *bare;
}

void BM_BareHttplib(benchmark::State& state) {
    ServiceCaller caller(SharedBareServer().port);
    for (auto _ : state) {
        const auto reply = caller.Call("GetUserInventory", nlohmann::json::object());
        if (reply.httpStatus != 200) state.SkipWithError(reply.failure.c_str());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ServiceInventory(benchmark::State& state) {
    Served& served = SharedService();
    if (!served.service) return state.SkipWithError("the service did not start");
    ServiceCaller caller(served.service->port());
    for (auto _ : state) {
        if (caller.Call("GetUserInventory", nlohmann::json::object(), served.ticket).httpStatus != 200) {
            state.SkipWithError("failed");
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// A durable write: one SQLite transaction committed before the reply.
void BM_ServiceAddCurrency(benchmark::State& state) {
    Served& served = SharedService();
    if (!served.service) return state.SkipWithError("the service did not start");
    ServiceCaller caller(served.service->port());
    for (auto _ : state) {
        if (caller.Add(served.ticket, "CN", 1).httpStatus != 200) state.SkipWithError("failed");
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Rates use wall-clock time: a client thread mostly sleeps while waiting for its reply, and CPU
// time would leave that wait out.
BENCHMARK(BM_BareHttplib)->Threads(1)->Threads(8)->Threads(64)->UseRealTime();
BENCHMARK(BM_ServiceInventory)->Threads(1)->Threads(8)->Threads(64)->UseRealTime();
BENCHMARK(BM_ServiceAddCurrency)->Threads(1)->Threads(8)->Threads(64)->UseRealTime();

namespace {

// The storage alone, without HTTP: what one call costs the service's database.
void BM_PlayerStoreApply(benchmark::State& state) {
    const TempFolder folder;
    auto store = PlayerStore::Open(folder / "backend.sqlite", "BENCH", {{"CN", 0}});
    if (!store) return state.SkipWithError(store.error().message.c_str());
    // Logging in once before the loop keeps the player's creation out of the figure.
    const auto player = (*store)->Login("bench-device", true);
    const std::string id = (*player)->playFabId;
    for (auto _ : state) benchmark::DoNotOptimize((*store)->Apply(id, "CN", 1));
}
BENCHMARK(BM_PlayerStoreApply);

// The store holds a single player whose balances never change during the loop, so this is the cost
// of a read without competing writes.
void BM_PlayerStoreRead(benchmark::State& state) {
    const TempFolder folder;
    auto store = PlayerStore::Open(folder / "backend.sqlite", "BENCH", {{"CN", 0}});
    if (!store) return state.SkipWithError(store.error().message.c_str());
    const auto player = (*store)->Login("bench-device", true);
    const std::string id = (*player)->playFabId;
    for (auto _ : state) benchmark::DoNotOptimize((*store)->BalancesOf(id));
}
BENCHMARK(BM_PlayerStoreRead);

}  // namespace
