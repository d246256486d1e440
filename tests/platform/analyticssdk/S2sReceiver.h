#pragma once

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// A stand-in for the analytics service on loopback: records every request and answers as the test says.
class S2sReceiver {
public:
    struct Request {
        std::string path;
        std::map<std::string, std::string> params;
        bool accepted = false;  ///< answered 200 with the service's "ok"
    };
    struct Reply {
        int status = 200;
        std::string body = R"({"status":"ok"})";
    };
    /// Decides the answer to a request; the default accepts everything.
    using Judge = std::function<Reply(const Request&)>;

    /// Listens on a free loopback port, or on `port` (to bring a receiver back up where it was).
    explicit S2sReceiver(int port = 0, Judge judge = {}) : judge(std::move(judge)) {
        const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            Request seen{request.path, {}};
            for (const auto& [key, value] : request.params) seen.params[key] = value;
            const Reply reply = this->judge ? this->judge(seen) : Reply{};
            seen.accepted = reply.status == 200 && reply.body == Reply{}.body;
            {
                const std::lock_guard lock(mutex);
                requests.push_back(seen);
            }
            response.status = reply.status;
            response.set_content(reply.body, "application/json");
        };
        server.Get("/api/v1/launch", handle);
        server.Get("/api/v1/evt", handle);
        boundPort =
            port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
        if (boundPort <= 0) return;
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() before the loop runs would be lost and leave the thread listening forever.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    S2sReceiver(const S2sReceiver&) = delete;
    S2sReceiver& operator=(const S2sReceiver&) = delete;
    ~S2sReceiver() {
        server.stop();
        if (thread.joinable()) thread.join();
    }

    int port() const { return boundPort; }
    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(boundPort); }

    std::vector<Request> Received() const {
        const std::lock_guard lock(mutex);
        return requests;
    }
    /// The accepted requests, first arrival of each client id only, in arrival order.
    std::vector<Request> Accepted() const {
        std::vector<Request> accepted;
        std::vector<std::string> seenIds;
        for (const Request& request : Received()) {
            if (!request.accepted) continue;
            const std::string& id = request.params.count("lb_event_id") ? request.params.at("lb_event_id") : "";
            if (std::find(seenIds.begin(), seenIds.end(), id) != seenIds.end()) continue;
            seenIds.push_back(id);
            accepted.push_back(request);
        }
        return accepted;
    }
    /// Waits until `count` distinct records were accepted (or `timeout` passed); those accepted by then.
    std::vector<Request> WaitForAccepted(std::size_t count,
                                         std::chrono::seconds timeout = std::chrono::seconds(20)) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (Accepted().size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Accepted();
    }

private:
    Judge judge;
    httplib::Server server;
    int boundPort = -1;
    std::thread thread;
    mutable std::mutex mutex;
    std::vector<Request> requests;
};
