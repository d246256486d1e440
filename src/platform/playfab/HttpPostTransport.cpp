#include "platform/playfab/HttpPostTransport.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>

#include <curl/curl.h>
#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/device/CurlLibrary.h"

namespace {

// A reply larger than this is not the backend's; refusing it keeps a broken peer from filling memory.
constexpr std::size_t kMaxReplyBytes = std::size_t{16} << 20;
constexpr auto kMaxConnectTime = std::chrono::milliseconds(5000);

struct Transfer {
    HttpPostRequest request;
    HttpPostTransport::Completion done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string received;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->received.size() + bytes > kMaxReplyBytes) {
        transfer->tooLarge = true;
        return 0;  // makes curl abort the transfer
    }
    transfer->received.append(data, bytes);
    return bytes;
}

bool Configure(Transfer& transfer) {
    transfer.easy = curl_easy_init();
    if (!transfer.easy) return false;
    for (const auto& [name, value] : transfer.request.headers) {
        transfer.headers = curl_slist_append(transfer.headers, fmt::format("{}: {}", name, value).c_str());
    }
    // An empty Expect stops curl from waiting for "100 Continue" before sending a larger body.
    transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    const long timeoutMs = static_cast<long>(transfer.request.timeout.count());
    const long connectMs = static_cast<long>(std::min(transfer.request.timeout, kMaxConnectTime).count());
    CURL* easy = transfer.easy;
    curl_easy_setopt(easy, CURLOPT_URL, transfer.request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.request.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer.request.body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, CurlLibrary::AcceptedEncodings(transfer.request.url));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "lanternbay");
    return true;
}

HttpPostResponse Outcome(const Transfer& transfer, CURLcode code) {
    HttpPostResponse response;
    if (code == CURLE_OK) {
        response.received = true;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = transfer.received;
        return response;
    }
    response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    if (transfer.tooLarge) {
        response.failure = fmt::format("reply larger than {} bytes", kMaxReplyBytes);
    } else if (response.timedOut) {
        response.failure = fmt::format("no reply within {} ms", transfer.request.timeout.count());
    } else {
        response.failure = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
    }
    return response;
}

}  // namespace

struct HttpPostTransport::Worker {
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;
    bool stopping = false;
    std::vector<std::unique_ptr<Transfer>> active;
    std::thread thread;

    Worker() {
        CurlLibrary::Start();
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        for (auto& transfer : active) curl_multi_remove_handle(multi, transfer->easy);
        active.clear();
        curl_multi_cleanup(multi);
    }

    void Enqueue(std::unique_ptr<Transfer> transfer) {
        {
            const std::lock_guard lock(mutex);
            incoming.push_back(std::move(transfer));
        }
        curl_multi_wakeup(multi);
    }

    // Returns false once the transport is being destroyed.
    bool StartIncoming() {
        std::deque<std::unique_ptr<Transfer>> ready;
        {
            const std::lock_guard lock(mutex);
            if (stopping) return false;
            ready.swap(incoming);
        }
        for (auto& transfer : ready) {
            if (!Configure(*transfer) || curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                HttpPostResponse response;
                response.failure = "the HTTP client could not start the request";
                transfer->done(std::move(response));
                continue;
            }
            active.push_back(std::move(transfer));
        }
        return true;
    }

    void FinishCompleted() {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* finished = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &finished);
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, message->easy_handle);
            const auto owner = std::find_if(active.begin(), active.end(),
                                            [finished](const auto& transfer) { return transfer.get() == finished; });
            std::unique_ptr<Transfer> transfer = std::move(*owner);
            active.erase(owner);
            transfer->done(Outcome(*transfer, code));
        }
    }

    void Run() {
        while (StartIncoming()) {
            int running = 0;
            curl_multi_perform(multi, &running);
            FinishCompleted();
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
};

HttpPostTransport::HttpPostTransport() : worker(std::make_unique<Worker>()) {}

HttpPostTransport::~HttpPostTransport() = default;

void HttpPostTransport::Post(HttpPostRequest request, Completion done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    worker->Enqueue(std::move(transfer));
}
