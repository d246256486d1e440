// libFuzzer target for the local service as a client connection reaches it: scripts/fuzz fuzz-service SECONDS
//
// Input: one byte choosing the form, then bytes. Even: the bytes are the body of a call (the byte also picks which)
// sent with a valid ticket; odd: the bytes are everything one connection sends before it closes its side. Both go
// through the service's own framing and handlers, on this thread (BackendService::Replay).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "emulator/BackendService.h"
#include "platform/core/Log.h"

namespace {

constexpr const char* kTitle = "FUZZ";
constexpr const char* kCalls[] = {
    "LoginWithCustomID",           "GetTitleData", "GetUserInventory", "AddUserVirtualCurrency",
    "SubtractUserVirtualCurrency", "NoSuchCall"};

void Require(bool condition) {
    if (!condition) std::abort();
}

/// The answers in what a connection received, each as its status and body.
struct Answer {
    int status = 0;
    std::string body;
};

/// Splits `received` into answers; every byte must belong to a well-formed one.
std::vector<Answer> Answers(std::string_view received) {
    std::vector<Answer> answers;
    while (!received.empty()) {
        Require(received.starts_with("HTTP/1.1 "));
        const std::size_t headEnd = received.find("\r\n\r\n");
        Require(headEnd != std::string_view::npos);
        const std::string_view head = received.substr(0, headEnd);
        const int status = std::stoi(std::string(received.substr(9, 3)));
        std::size_t bodyBytes = 0;
        if (const std::size_t length = head.find("Content-Length: "); length != std::string_view::npos) {
            bodyBytes = std::stoul(std::string(head.substr(length + 16)));
        }
        // An answer to HEAD gives the length of the body it leaves out: the next answer, or the end, follows.
        const std::string_view rest = received.substr(headEnd + 4);
        if (rest.empty() || rest.starts_with("HTTP/1.1 ")) bodyBytes = 0;
        Require(received.size() >= headEnd + 4 + bodyBytes);
        answers.push_back({status, std::string(received.substr(headEnd + 4, bodyBytes))});
        received.remove_prefix(headEnd + 4 + bodyBytes);
    }
    return answers;
}

struct Served {
    std::unique_ptr<BackendService> service;
    std::string ticket;

    Served() {
        Log::SetConsoleLevel(Log::Level::Error);
        BackendConfig config;
        config.titleId = kTitle;
        config.workerThreads = 1;
        service = std::move(BackendService::Start(config).value());
        const std::vector<Answer> login = Answers(service->Replay(
            Request("LoginWithCustomID", R"({"TitleId":"FUZZ","CustomId":"fuzzer","CreateAccount":true})")));
        Require(login.size() == 1 && login[0].status == 200);
        ticket = nlohmann::json::parse(login[0].body)["data"]["SessionTicket"].get<std::string>();
    }

    std::string Request(std::string_view call, std::string_view body) const {
        return "POST /Client/" + std::string(call) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Authorization: " + ticket +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
    }
};

// Logins made by the inputs add players and tickets; a fresh service now and then keeps memory flat.
Served& Service() {
    constexpr int kInputsPerService = 50000;
    static std::unique_ptr<Served> served;
    static int inputs = 0;
    if (!served || ++inputs % kInputsPerService == 0) {
        served.reset();
        served = std::make_unique<Served>();
    }
    return *served;
}

}  // namespace

// A call is answered once, in the service's envelope with the status it names; raw bytes get well-formed answers
// or none, and never a failure of the service's own (500).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 64 * 1024) return 0;
    Served& served = Service();
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        const std::vector<Answer> answers =
            Answers(served.service->Replay(served.Request(kCalls[(data[0] / 2) % std::size(kCalls)], bytes)));
        Require(answers.size() == 1);
        const int status = answers[0].status;
        Require(status == 200 || status == 400 || status == 401 || status == 404);
        // The envelope's members are written in name order, so its code comes first.
        Require(answers[0].body.starts_with("{\"code\":" + std::to_string(status) + ","));
        return 0;
    }
    for (const Answer& answer : Answers(served.service->Replay(bytes))) Require(answer.status != 500);
    return 0;
}
