/*
 * Starts libcurl once per process and picks the encodings to ask for from the host in an address.
 */
#include "platform/device/CurlLibrary.h"

#include <memory>
#include <mutex>
#include <string_view>

#include <curl/curl.h>

namespace {

bool IsLoopbackHost(std::string_view host) {
    return host == "localhost" || host == "[::1]" || host == "::1" || host.starts_with("127.");
}

}  // namespace

void CurlLibrary::Start() {
    // Callers that arrive during the first call wait until it has finished, so none goes on with
    // libcurl half set up.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

const char* CurlLibrary::AcceptedEncodings(const std::string& url) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    char* host = nullptr;
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        // An address that cannot be parsed is treated like a remote one.
        return "";
    }
    const bool loopback = IsLoopbackHost(host);
    // curl allocated the host text, so it is released with curl_free, after its last use.
    curl_free(host);
    return loopback ? nullptr : "";
}
