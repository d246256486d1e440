/*
 * Runs each GET as a GetTransfer handed to a CurlMultiWorker and brings its outcome back through
 * MainThreadQueue. Configure sets up the curl handle, AppendBody collects the body, and Finish or
 * NotStarted turns the end into a response or an Error for Deliver. Deliver posts the callback
 * together with a weak reference to the client's `alive` token, so a result that outlasts the
 * client is dropped when its turn comes.
 */
#include "platform/device/HttpClient.h"

#include <algorithm>
#include <utility>

#include <curl/curl.h>
#include <fmt/format.h>

#include "platform/device/CurlLibrary.h"
#include "platform/device/CurlMultiWorker.h"
#include "platform/device/MainThreadQueue.h"

namespace {

// The latest client constructed, not owned.
HttpClient* current = nullptr;
constexpr long kMaxRedirects = 5;

struct Request {
    std::string url;
    std::chrono::milliseconds timeout;
    HttpClient::Callback done;
};

// One GET: its request, the body as it arrives, and how its result reaches the main thread.
class GetTransfer final : public CurlMultiWorker::Transfer {
public:
    // Options are copied and the token is held weakly, so a transfer keeps no reference to the
    // client and does not prolong its life.
    GetTransfer(Request request, const HttpClient::Options& options, std::weak_ptr<int> alive)
        : request(std::move(request)), options(options), alive(std::move(alive)) {}

    void Configure(CURL* easy) override;
    void Finish(CURL* easy, CURLcode code) override;
    void NotStarted() override { Deliver(Fail(static_cast<int>(HttpError::Failed), "out of memory")); }

private:
    static std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* userData);
    Error TransferError(CURLcode code) const;
    void Deliver(Result<HttpResponse> result);

    Request request;
    const HttpClient::Options options;
    const std::weak_ptr<int> alive;
    std::string body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

std::size_t GetTransfer::AppendBody(char* data, std::size_t size, std::size_t count, void* userData) {
    auto& transfer = *static_cast<GetTransfer*>(userData);
    const std::size_t bytes = size * count;
    // Checked before appending, so the body never grows past the limit. A body of exactly
    // maxBodyBytes passes; with the default of 1 << 20 that is 1048576 bytes, and one more ends
    // the transfer.
    if (transfer.body.size() + bytes > transfer.options.maxBodyBytes) {
        transfer.tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// The handle receives pointers to this object and its error buffer, so the transfer must stay at
// one address for as long as curl uses the handle.
void GetTransfer::Configure(CURL* easy) {
    // To curl a timeout of 0 means no limit, so zero and negative values become 1 ms.
    const long timeoutMs = std::max<long>(1, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    if (!options.certificateAuthorityFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, options.certificateAuthorityFile.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, CurlLibrary::AcceptedEncodings(request.url));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
}

// Any status counts as a response, 404 and 500 included; only a curl error code becomes an Error.
void GetTransfer::Finish(CURL* easy, CURLcode code) {
    if (code != CURLE_OK) return Deliver(TransferError(code));
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    Deliver(HttpResponse{static_cast<int>(status), std::move(body)});
}

Error GetTransfer::TransferError(CURLcode code) const {
    // Curl does not fill the buffer for every failure; the general text for the code stands in
    // when it is empty.
    const std::string detail = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return Fail(static_cast<int>(HttpError::TimedOut),
                        fmt::format("no answer within {} ms: {}", request.timeout.count(), detail));
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return Fail(static_cast<int>(HttpError::BadAddress), detail);
        // The refusal in AppendBody reaches us as a write error, and the flag tells it from other
        // write errors, which fall through to Failed.
        case CURLE_WRITE_ERROR:
            if (tooLarge) {
                return Fail(static_cast<int>(HttpError::TooLarge),
                            fmt::format("the answer is larger than {} bytes", options.maxBodyBytes));
            }
            [[fallthrough]];
        default:
            return Fail(static_cast<int>(HttpError::Failed), detail);
    }
}

// Moves the callback out of the request, so a transfer can deliver only once. The token is tested
// when the action runs, not when it is posted, which also covers a client destroyed in between.
void GetTransfer::Deliver(Result<HttpResponse> result) {
    MainThreadQueue::Post([alive = alive, done = std::move(request.done), result = std::move(result)] {
        if (!alive.expired()) done(result);
    });
}

}  // namespace

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options)
    : options(std::move(options)), worker(std::make_unique<CurlMultiWorker>()), alive(std::make_shared<int>(0)) {
    current = this;
}

HttpClient::~HttpClient() {
    // The token goes first, so results already queued, or posted while the worker shuts down, find
    // it expired.
    alive.reset();
    worker.reset();
    // A newer client may have taken the place; it must stay current when an older one goes.
    if (current == this) current = nullptr;
}

HttpClient* HttpClient::Current() { return current; }

void HttpClient::Get(std::string_view url, std::chrono::milliseconds timeout, Callback done) {
    worker->Submit(std::make_unique<GetTransfer>(Request{std::string(url), timeout, std::move(done)}, options, alive));
}
