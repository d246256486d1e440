#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <memory>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

/// One keep-alive connection to a local service, speaking its envelopes.
class ServiceCaller {
public:
    struct Reply {
        int httpStatus = 0;  ///< 0 when no reply came; then `failure` says why
        std::string failure;
        nlohmann::json body;
    };

    explicit ServiceCaller(int port) : client("127.0.0.1", port) {
        client.set_keep_alive(true);
        // Debian's build leaves Nagle on, which holds every small request back by the delayed-ACK time.
        client.set_socket_options([](socket_t socket) {
            const int on = 1;
            ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        });
    }

    Reply Call(const std::string& name, const nlohmann::json& body, const std::string& ticket = {},
               httplib::Headers headers = {}) {
        if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
        const auto result = client.Post(("/Client/" + name).c_str(), headers, body.dump(), "application/json");
        Reply reply;
        if (!result) {
            reply.failure = httplib::to_string(result.error());
            return reply;
        }
        reply.httpStatus = result->status;
        reply.body = nlohmann::json::parse(result->body, nullptr, false);
        return reply;
    }

    /// Logs in with `customId` (creating the player) and returns the ticket, or empty.
    std::string Login(const std::string& customId, const std::string& titleId) {
        const Reply reply = Call("LoginWithCustomID", {{"TitleId", titleId}, {"CustomId", customId}, {"CreateAccount", true}});
        return reply.httpStatus == 200 ? reply.body["data"]["SessionTicket"].get<std::string>() : std::string();
    }

    int Balance(const std::string& ticket, const std::string& code) {
        const Reply reply = Call("GetUserInventory", nlohmann::json::object(), ticket);
        return reply.body["data"]["VirtualCurrency"][code].get<int>();
    }

    Reply Add(const std::string& ticket, const std::string& code, const nlohmann::json& amount) {
        return Call("AddUserVirtualCurrency", {{"VirtualCurrency", code}, {"Amount", amount}}, ticket);
    }

private:
    httplib::Client client;
};
