/*
 * Runs each POST as one libcurl transfer on the transport's CurlMultiWorker. The transfer owns the
 * request, the header list and the reply buffer, because curl keeps plain pointers to them while
 * the exchange runs. Configure sets up the easy handle, CollectBody gathers the reply piece by
 * piece, and Finish or NotStarted turns the ending into one HttpPostResponse for the completion.
 */
#include "platform/playfab/HttpPostTransport.h"

#include <algorithm>

#include <curl/curl.h>
#include <fmt/format.h>

#include "platform/device/CurlLibrary.h"
#include "platform/device/CurlMultiWorker.h"

namespace {

// A reply larger than this is not the backend's; refusing it keeps a broken peer from filling memory.
constexpr std::size_t kMaxReplyBytes = std::size_t{16} << 20;
constexpr auto kMaxConnectTime = std::chrono::milliseconds(5000);

// One POST: its request and completion, and the reply as it arrives.
class PostTransfer final : public CurlMultiWorker::Transfer {
public:
    PostTransfer(HttpPostRequest request, HttpPostTransport::Completion done)
        : request(std::move(request)), done(std::move(done)) {}
    // Curl does not copy the header list, so it has to live as long as the transfer; freeing a
    // null list does nothing.
    ~PostTransfer() override { curl_slist_free_all(headers); }

    void Configure(CURL* easy) override;
    void Finish(CURL* easy, CURLcode code) override { done(Outcome(easy, code)); }
    void NotStarted() override {
        HttpPostResponse response;
        response.failure = "the HTTP client could not start the request";
        done(std::move(response));
    }

private:
    static std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user);
    HttpPostResponse Outcome(CURL* easy, CURLcode code) const;

    HttpPostRequest request;
    HttpPostTransport::Completion done;
    curl_slist* headers = nullptr;
    std::string received;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

std::size_t PostTransfer::CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<PostTransfer*>(user);
    const std::size_t bytes = size * count;
    // Checked before appending, so `received` never grows past the limit; a reply of exactly
    // 16,777,216 bytes still passes. Curl hands over decoded data, so a compressed reply is
    // measured by its unpacked size.
    if (transfer->received.size() + bytes > kMaxReplyBytes) {
        transfer->tooLarge = true;
        return 0;  // makes curl abort the transfer
    }
    transfer->received.append(data, bytes);
    return bytes;
}

void PostTransfer::Configure(CURL* easy) {
    for (const auto& [name, value] : request.headers) {
        headers = curl_slist_append(headers, fmt::format("{}: {}", name, value).c_str());
    }
    // An empty Expect stops curl from waiting for "100 Continue" before sending a larger body.
    headers = curl_slist_append(headers, "Expect:");
    const long timeoutMs = static_cast<long>(request.timeout.count());
    // With the default timeout of 10000 ms connecting gets 5000 ms; a request allowed 3000 ms in
    // all gets 3000 ms.
    const long connectMs = static_cast<long>(std::min(request.timeout, kMaxConnectTime).count());
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // Curl reads the body from this pointer without copying it, so `request` must not change once
    // configured. The explicit size lets the body hold zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, CurlLibrary::AcceptedEncodings(request.url));
}

HttpPostResponse PostTransfer::Outcome(CURL* easy, CURLcode code) const {
    HttpPostResponse response;
    // An OK code says only that the exchange completed; the HTTP status is passed on unjudged.
    if (code == CURLE_OK) {
        response.received = true;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = received;
        return response;
    }
    response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    // Tested first: curl reports the abort from CollectBody as a plain write error, which would
    // hide the real reason.
    if (tooLarge) {
        response.failure = fmt::format("reply larger than {} bytes", kMaxReplyBytes);
    } else if (response.timedOut) {
        response.failure = fmt::format("no reply within {} ms", request.timeout.count());
    } else {
        response.failure = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    return response;
}

}  // namespace

HttpPostTransport::HttpPostTransport() : worker(std::make_unique<CurlMultiWorker>()) {}

HttpPostTransport::~HttpPostTransport() = default;

void HttpPostTransport::Post(HttpPostRequest request, Completion done) {
    worker->Submit(std::make_unique<PostTransfer>(std::move(request), std::move(done)));
}
