#include "platform/device/CurlLibrary.h"

#include <mutex>

#include <curl/curl.h>

void CurlLibrary::Start() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
