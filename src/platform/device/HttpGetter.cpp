/*
 * Holds one replaceable getter, neither owned nor locked, and falls back to HttpClient::Current
 * when none is installed.
 */
#include "platform/device/HttpGetter.h"

#include <utility>

#include "platform/device/HttpClient.h"

namespace {
HttpGetter* installed = nullptr;
}

HttpGetter* HttpGetter::Current() { return installed ? installed : HttpClient::Current(); }

HttpGetter* HttpGetter::Install(HttpGetter* getter) { return std::exchange(installed, getter); }
