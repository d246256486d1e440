#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <httplib.h>

/// A scriptable backend on a free loopback port: every client call (POST /Client/<Call>) goes to the handler,
/// which the test writes, so the game's real HTTP client can meet any reply.
class PlayfabLoopbackServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit PlayfabLoopbackServer(Handler handler) {
        server.Post(R"(/Client/(\w+))", [this, handler](const httplib::Request& request, httplib::Response& response) {
            {
                const std::lock_guard lock(mutex);
                lastPath = request.path;
                lastTicket = request.has_header("X-Authorization")
                                 ? std::optional<std::string>(request.get_header_value("X-Authorization"))
                                 : std::nullopt;
            }
            handler(request, response);
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PlayfabLoopbackServer(const PlayfabLoopbackServer&) = delete;
    PlayfabLoopbackServer& operator=(const PlayfabLoopbackServer&) = delete;
    ~PlayfabLoopbackServer() {
        server.stop();
        thread.join();
    }

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port); }
    /// The session ticket the last call carried, if any.
    std::optional<std::string> ticket() {
        const std::lock_guard lock(mutex);
        return lastTicket;
    }
    std::string path() {
        const std::lock_guard lock(mutex);
        return lastPath;
    }

    /// A success envelope around `data`, a JSON object's text.
    static void Reply(httplib::Response& response, const std::string& data) {
        response.set_content(R"({"code":200,"status":"OK","data":)" + data + "}", "application/json");
    }

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::string lastPath;
    std::optional<std::string> lastTicket;
};
