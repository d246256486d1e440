#include "platform/device/HttpClient.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <curl/curl.h>
#include <fmt/format.h>

#include "platform/core/Assert.h"
#include "platform/device/CurlLibrary.h"
#include "platform/device/MainThreadQueue.h"

namespace {

HttpClient* current = nullptr;
constexpr long kMaxRedirects = 5;
constexpr int kIdlePollMs = 1000;

struct Request {
    std::string url;
    std::chrono::milliseconds timeout;
    HttpClient::Callback done;
};

struct Transfer {
    Request request;
    std::string body;
    std::size_t maxBodyBytes = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* userData) {
    auto& transfer = *static_cast<Transfer*>(userData);
    const std::size_t bytes = size * count;
    if (transfer.body.size() + bytes > transfer.maxBodyBytes) {
        transfer.tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    transfer.body.append(data, bytes);
    return bytes;
}

Error TransferError(CURLcode code, const Transfer& transfer) {
    const std::string detail = transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(code);
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return Fail(static_cast<int>(HttpError::TimedOut),
                        fmt::format("no answer within {} ms: {}", transfer.request.timeout.count(), detail));
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return Fail(static_cast<int>(HttpError::BadAddress), detail);
        case CURLE_WRITE_ERROR:
            if (transfer.tooLarge) {
                return Fail(static_cast<int>(HttpError::TooLarge),
                            fmt::format("the answer is larger than {} bytes", transfer.maxBodyBytes));
            }
            [[fallthrough]];
        default:
            return Fail(static_cast<int>(HttpError::Failed), detail);
    }
}

}  // namespace

// Owns the curl handles; everything but `Submit` and `Stop` runs on its own thread.
struct HttpClient::Worker {
    Worker(Options options, std::weak_ptr<int> alive) : options(std::move(options)), alive(std::move(alive)) {
        CurlLibrary::Start();
        multi = curl_multi_init();
        LB_ASSERT(multi != nullptr);
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        for (auto& [easy, transfer] : transfers) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        curl_multi_cleanup(multi);
    }

    void Submit(Request request) {
        {
            const std::lock_guard lock(mutex);
            incoming.push_back(std::move(request));
        }
        curl_multi_wakeup(multi);
    }

    void Run() {
        while (true) {
            std::vector<Request> started;
            {
                const std::lock_guard lock(mutex);
                if (stopping) return;
                started.swap(incoming);
            }
            for (Request& request : started) Start(std::move(request));
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
            }
            curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
        }
    }

    void Start(Request request) {
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(request);
        transfer->maxBodyBytes = options.maxBodyBytes;
        CURL* easy = curl_easy_init();
        if (easy == nullptr) {
            Deliver(std::move(transfer->request.done), Fail(static_cast<int>(HttpError::Failed), "out of memory"));
            return;
        }
        const long timeoutMs = std::max<long>(1, static_cast<long>(transfer->request.timeout.count()));
        curl_easy_setopt(easy, CURLOPT_URL, transfer->request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.certificateAuthorityFile.empty()) {
            curl_easy_setopt(easy, CURLOPT_CAINFO, options.certificateAuthorityFile.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "lanternbay");
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, CurlLibrary::AcceptedEncodings(transfer->request.url));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
        curl_multi_add_handle(multi, easy);
        transfers.emplace(easy, std::move(transfer));
    }

    void Finish(CURL* easy, CURLcode code) {
        const auto found = transfers.find(easy);
        if (found == transfers.end()) return;
        Transfer& transfer = *found->second;
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            Deliver(std::move(transfer.request.done), HttpResponse{static_cast<int>(status), std::move(transfer.body)});
        } else {
            Deliver(std::move(transfer.request.done), TransferError(code, transfer));
        }
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        transfers.erase(found);
    }

    void Deliver(Callback done, Result<HttpResponse> result) {
        MainThreadQueue::Post([alive = alive, done = std::move(done), result = std::move(result)] {
            if (!alive.expired()) done(result);
        });
    }

    const Options options;
    const std::weak_ptr<int> alive;
    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
    std::mutex mutex;
    std::vector<Request> incoming;
    bool stopping = false;
    std::thread thread;
};

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : alive(std::make_shared<int>(0)) {
    worker = std::make_unique<Worker>(std::move(options), alive);
    current = this;
}

HttpClient::~HttpClient() {
    alive.reset();
    worker.reset();
    if (current == this) current = nullptr;
}

HttpClient* HttpClient::Current() { return current; }

void HttpClient::Get(std::string_view url, std::chrono::milliseconds timeout, Callback done) {
    worker->Submit(Request{std::string(url), timeout, std::move(done)});
}
