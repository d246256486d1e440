/*
 * Runs HTTP transfers on one thread that owns the multi handle. Submit puts a transfer in
 * `incoming` under the mutex and wakes the thread; Run takes the batch, starts each one, lets curl
 * work, hands ended ones to Finish and sleeps until there is more. `active` needs no lock, because
 * only the worker thread touches it until the destructor has joined that thread.
 */
#include "platform/device/CurlMultiWorker.h"

#include "platform/core/Assert.h"
#include "platform/device/CurlLibrary.h"

namespace {

// The longest the thread sleeps with nothing to do; a submitted transfer or a stop wakes it at once.
constexpr int kIdlePollMs = 1000;

}  // namespace

CurlMultiWorker::CurlMultiWorker() {
    CurlLibrary::Start();
    multi = curl_multi_init();
    LB_ASSERT(multi != nullptr);
    thread = std::thread([this] { Run(); });
}

CurlMultiWorker::~CurlMultiWorker() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    curl_multi_wakeup(multi);
    thread.join();
    // No callback is made for these transfers. Each handle is cleaned up before its transfer is
    // destroyed, so whatever the transfer lent to curl outlives the handle.
    for (auto& [easy, transfer] : active) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
    active.clear();
    curl_multi_cleanup(multi);
}

void CurlMultiWorker::Submit(std::unique_ptr<Transfer> transfer) {
    {
        const std::lock_guard lock(mutex);
        incoming.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi);
}

void CurlMultiWorker::Run() {
    while (true) {
        std::vector<std::unique_ptr<Transfer>> started;
        {
            const std::lock_guard lock(mutex);
            if (stopping) return;
            // Swapping keeps the lock short: Configure and the network work run without it, so
            // Submit does not wait for them.
            started.swap(incoming);
        }
        for (std::unique_ptr<Transfer>& transfer : started) Start(std::move(transfer));
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            // The code is passed by value because curl's message is no longer valid once Finish
            // removes the handle.
            if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
        }
        // A wakeup sent while the thread was busy is not lost: it makes the next poll return at
        // once.
        curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
    }
}

void CurlMultiWorker::Start(std::unique_ptr<Transfer> transfer) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        transfer->NotStarted();
        return;
    }
    // What every exchange of the game keeps to, whoever configures the rest.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "lanternbay");
    transfer->Configure(easy);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        transfer->NotStarted();
        return;
    }
    active.emplace(easy, std::move(transfer));
}

void CurlMultiWorker::Finish(CURL* easy, CURLcode code) {
    const auto found = active.find(easy);
    if (found == active.end()) return;
    const std::unique_ptr<Transfer> transfer = std::move(found->second);
    active.erase(found);
    curl_multi_remove_handle(multi, easy);
    // The handle has left the multi handle but is not yet cleaned up, so the owner can still query
    // it. The transfer itself is destroyed on return.
    transfer->Finish(easy, code);
    curl_easy_cleanup(easy);
}
