#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <curl/curl.h>

/// One background thread that runs many curl transfers at once on one multi handle, so connections are reused
/// between them. Every transfer speaks only http and https, checks certificates and host names and raises no
/// signals; its owner sets the rest. For the engine layer's HTTP code only: no public header includes this one, so
/// curl's types stay out of the game. Destroying the worker stops its thread and drops what is in flight unfinished.
class CurlMultiWorker {
public:
    /// One exchange, as its owner defines it. Every call comes on the worker thread.
    class Transfer {
    public:
        virtual ~Transfer() = default;
        /// Sets the options of `easy`, the handle the worker made for it and cleans up after it.
        virtual void Configure(CURL* easy) = 0;
        /// It ran and ended with `code`; `easy` can still be asked about it.
        virtual void Finish(CURL* easy, CURLcode code) = 0;
        /// It could not be started: curl had no handle for it.
        virtual void NotStarted() = 0;
    };

    CurlMultiWorker();
    ~CurlMultiWorker();
    CurlMultiWorker(const CurlMultiWorker&) = delete;
    CurlMultiWorker& operator=(const CurlMultiWorker&) = delete;

    /// Thread-safe: the transfer starts on the worker thread's next turn.
    void Submit(std::unique_ptr<Transfer> transfer);

private:
    void Run();
    void Start(std::unique_ptr<Transfer> transfer);
    void Finish(CURL* easy, CURLcode code);

    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;  ///< under `mutex`
    bool stopping = false;                            ///< under `mutex`
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    std::thread thread;  ///< last: it starts once everything it uses is made
};
