/*
 * Delivers queued analytics records over HTTP from a background thread. The loop takes the oldest
 * pending record, builds a GET address from it and judges the reply as accepted, rejected or worth
 * a retry; that verdict decides how the record is marked. A retried record holds up those behind
 * it until it gets a final answer. The owner and the loop share two flags set under a mutex and
 * paired with a condition variable; the stop flag is also atomic because the loop and curl's
 * progress callback read it without the lock.
 */
#include "platform/analyticssdk/EventSender.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/analyticssdk/EventQueue.h"
#include "platform/core/Log.h"
#include "platform/device/CurlLibrary.h"

namespace {

constexpr const char* kPlatform = "PC";
constexpr const char* kRevenueEventName = "__ADMON_USER_LEVEL_REVENUE__";
constexpr float kQueueErrorPauseSeconds = 5.0f;

enum class Verdict {
    Accepted,  // the service took it
    Rejected,  // the service refused its parameters: sending it again would fail again
    Retry,     // transport failure or an answer that says nothing: try again later
};

struct Answer {
    Verdict verdict;
    std::string detail;  // for the log and the record's note; never holds the request address
};

// The service answers 200 with {"status":"ok"} or {"status":"error","reason":...}; any other status asks for
// a retry. A 200 whose body is not that JSON (a captive portal, a proxy page) proves nothing was taken.
Answer Judge(long httpStatus, const std::string& body) {
    if (httpStatus != 200) return {Verdict::Retry, fmt::format("HTTP {}", httpStatus)};
    // With exceptions turned off, a body that does not parse becomes a discarded value, which
    // fails the object test below and so ends as a retry.
    const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object() || !reply.contains("status") || !reply["status"].is_string()) {
        return {Verdict::Retry, "an answer that is not the service's"};
    }
    const std::string status = reply["status"];
    if (status == "ok") return {Verdict::Accepted, {}};
    if (status == "error") {
        const std::string reason = reply.value("reason", std::string("no reason given"));
        return {Verdict::Rejected, reason};
    }
    return {Verdict::Retry, fmt::format("unknown status \"{}\"", status)};
}

class Query {
public:
    explicit Query(CURL* curl) : curl(curl) {}
    Query& Add(std::string_view key, std::string_view value) {
        char* escaped = curl_easy_escape(curl, value.data(), static_cast<int>(value.size()));
        // The first pair gets no separator, later ones get "&": adding n = "a b" and then cur =
        // "USD" gives n=a%20b&cur=USD. Only values are escaped, so keys must already be safe in an
        // address.
        text += fmt::format("{}{}={}", text.empty() ? "" : "&", key, escaped ? escaped : "");
        curl_free(escaped);
        return *this;
    }
    const std::string& str() const { return text; }

private:
    CURL* curl;
    std::string text;
};

// Strips every trailing slash, because the paths appended to the base begin with one; a base
// ending in "//" loses both.
std::string TrimmedBase(std::string endpoint) {
    while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
    return endpoint;
}

// The address of one record's request; it carries the SDK key, so it never goes to the log.
std::string RequestAddress(CURL* curl, const AnalyticsSettings& settings, const DeviceFacts& device,
                           const QueuedEvent& event) {
    Query query(curl);
    query.Add("a", settings.sdkKey)
        .Add("p", kPlatform)
        .Add("i", settings.applicationId)
        .Add("sdid", device.deviceId)
        .Add("use_ip", "true")
        .Add("ve", device.osVersion)
        .Add("lb_event_id", event.clientId)
        .Add("umilisec", std::to_string(event.createdMs));
    // Named events and advert revenue share this path; only a session replaces it.
    const char* path = "/api/v1/evt";
    switch (event.kind) {
        case QueuedKind::Session:
            path = "/api/v1/launch";
            // A session record carries its install flag in its name: exactly "install" sends true,
            // any other name sends false.
            query.Add("app_v", settings.appVersion).Add("install", event.name == "install" ? "true" : "false");
            break;
        case QueuedKind::Event:
            query.Add("n", event.name);
            if (event.attributes != "{}") query.Add("e", event.attributes);
            break;
        case QueuedKind::AdRevenue:
            query.Add("n", kRevenueEventName)
                .Add("is_revenue_event", "true")
                .Add("amt", event.revenue)
                .Add("cur", event.currency)
                .Add("e", event.attributes);
            break;
    }
    return fmt::format("{}{}?{}", TrimmedBase(settings.endpoint), path, query.str());
}

size_t CollectBody(char* data, size_t size, size_t count, void* body) {
    // curl may deliver one body in several pieces, so each is appended. Returning anything but the
    // full byte count would make curl fail the transfer.
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// A non-zero result makes curl abort the transfer, so shutdown need not wait for the request
// timeout.
int AbortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// One connection for every request, so a keep-alive peer is not reconnected per event.
class Connection {
public:
    // Options set here persist on the handle, so each request changes only the address. The handle
    // keeps pointers to this object's body and to the stop flag: the object must stay where it is,
    // and the flag must outlive it.
    Connection(const AnalyticsSettings& settings, std::atomic<bool>& stopping) : curl(curl_easy_init()) {
        if (!curl) return;
        CURL* handle = curl.get();
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps curl from using signals for timeouts, which is unsafe off the main thread.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.requestTimeoutSeconds * 1000.0f));
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        // Progress callbacks are off by default; without this the abort callback below would never
        // run.
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &stopping);
    }

    CURL* handle() const { return curl.get(); }

    Answer Get(const std::string& address) {
        if (!curl) return {Verdict::Retry, "no HTTP client"};
        // The buffer is shared by all requests, so leftovers from the previous reply would corrupt
        // the JSON of this one.
        body.clear();
        curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
        const CURLcode code = curl_easy_perform(curl.get());
        if (code != CURLE_OK) return {Verdict::Retry, curl_easy_strerror(code)};
        long status = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        return Judge(status, body);
    }

private:
    std::unique_ptr<CURL, CurlDeleter> curl;
    std::string body;
};

// Doubles the wait with each consecutive failure up to the maximum; failures must be at least 1.
// With a first retry of 2 s and a maximum of 60 s, failures 1, 2 and 3 wait 2, 4 and 8 s, and the
// sixth gives 64, cut to 60. Capping the exponent at 30 keeps the power finite however long an
// outage lasts.
float BackOffSeconds(const AnalyticsSettings& settings, int failures) {
    const float doubled = settings.firstRetrySeconds * std::exp2(static_cast<float>(std::min(failures - 1, 30)));
    return std::min(settings.maxRetrySeconds, doubled);
}

}  // namespace

EventSender::EventSender(std::filesystem::path queuePath, AnalyticsSettings settings, DeviceFacts device)
    : queuePath(std::move(queuePath)), settings(std::move(settings)), device(std::move(device)) {
    // Must come before the thread starts, since the loop creates its curl handle straight away.
    CurlLibrary::Start();
    thread = std::thread([this] { Run(); });
}

EventSender::~EventSender() {
    {
        // The flag is atomic, yet it is set under the mutex: otherwise the change and its
        // notification could fall between a waiter's check and its sleep, and the join would last
        // until that wait timed out.
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    thread.join();
}

void EventSender::Wake() {
    {
        const std::lock_guard lock(mutex);
        // The flag remembers a wake that arrives while the loop is busy sending, so the next wait
        // returns at once instead of missing it.
        woken = true;
    }
    changed.notify_all();
}

bool EventSender::WaitForWork(float seconds) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::duration<float>(seconds), [this] { return woken || stopping; });
    // Several wakes collapse into one, which is enough because the loop keeps taking records until
    // none is pending.
    woken = false;
    return !stopping;
}

bool EventSender::Pause(float seconds) {
    std::unique_lock lock(mutex);
    // Ignores wakes on purpose: a newly appended event must not cut a back-off short. The wake
    // flag stays set for the next wait for work.
    return !changed.wait_for(lock, std::chrono::duration<float>(seconds), [this] { return stopping.load(); });
}

void EventSender::Run() {
    std::unique_ptr<EventQueue> queue;
    Connection connection(settings, stopping);
    int failures = 0;
    while (!stopping) {
        // Opened on this thread and retried after a pause until it succeeds; from then on the same
        // queue serves the whole run.
        if (!queue) {
            Result<std::unique_ptr<EventQueue>> opened =
                EventQueue::Open(queuePath, {settings.pendingCap, settings.historyCap});
            if (!opened) {
                Log::Error("analytics sender cannot open {}: {}", queuePath.string(), opened.error().message);
                if (!Pause(kQueueErrorPauseSeconds)) break;
                continue;
            }
            queue = std::move(opened).value();
        }
        const Result<std::optional<QueuedEvent>> next = queue->NextPending();
        if (!next) {
            Log::Warn("analytics queue not read: {}", next.error().message);
            if (!Pause(kQueueErrorPauseSeconds)) break;
            continue;
        }
        if (!*next) {
            // Only this process appends, and it wakes us; the timeout is a safety net.
            if (!WaitForWork(kQueueErrorPauseSeconds)) break;
            continue;
        }
        const QueuedEvent& event = **next;
        const Answer answer = connection.Get(RequestAddress(connection.handle(), settings, device, event));
        if (stopping) break;  // an abandoned request proves nothing; the record stays pending
        Status marked;
        switch (answer.verdict) {
            case Verdict::Accepted:
                if (failures > 0) Log::Info("analytics delivery resumed after {} failed attempts", failures);
                failures = 0;
                marked = queue->MarkSent(event.sequence);
                break;
            case Verdict::Rejected:
                // A refusal still shows that the service can be reached, so the back-off starts
                // afresh for the next record.
                failures = 0;
                Log::Warn("analytics service rejected \"{}\" ({}); dropped it", event.name, answer.detail);
                marked = queue->MarkDropped(event.sequence, answer.detail);
                break;
            case Verdict::Retry:
                ++failures;
                // Only the first failure of a streak is a warning; the rest go to the debug level
                // so that a long outage does not flood the log.
                if (failures == 1) {
                    Log::Warn("analytics delivery failed ({}); retrying with back-off", answer.detail);
                } else {
                    Log::Debug("analytics delivery failed again ({}), attempt {}", answer.detail, failures);
                }
                // Recorded before the pause, so the attempt is counted even when a stop ends the
                // wait.
                marked = queue->CountFailedAttempt(event.sequence, answer.detail);
                if (!Pause(BackOffSeconds(settings, failures))) return;
                break;
        }
        if (!marked) {
            Log::Warn("analytics queue not updated: {}", marked.error().message);
            // Keeps a queue that cannot be written from turning the loop into a rapid stream of
            // requests.
            if (!Pause(kQueueErrorPauseSeconds)) break;
        }
    }
}
