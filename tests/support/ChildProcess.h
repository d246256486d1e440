#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>

/// Runs `body` in a forked child whose exit code is the body's result. The child never returns into the
/// test runner (it leaves with _exit), so its failures show up only in the parent's checks.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<int(int notifyFd)>& body) {
        int fds[2] = {-1, -1};
        if (::pipe(fds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            ::_exit(body(fds[1]));
        }
        ::close(fds[1]);
        readFd = fds[0];
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (pid > 0 && !reaped) {
            ::kill(pid, SIGKILL);
            Wait();
        }
        if (readFd >= 0) ::close(readFd);
    }

    bool started() const { return pid > 0; }
    /// Blocks until the child writes one byte to its notify descriptor; false when it ended first.
    bool WaitForSignal() const {
        char byte = 0;
        return readFd >= 0 && ::read(readFd, &byte, 1) == 1;
    }
    void Kill() const { ::kill(pid, SIGKILL); }
    /// The raw wait status.
    int Wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        reaped = true;
        return status;
    }

    /// Waits up to `timeout` for the child to end: its raw wait status, or nothing while it still runs.
    std::optional<int> WaitFor(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                reaped = true;
                return status;
            }
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    /// For the child: tells the parent it has reached its point.
    static void Notify(int notifyFd) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(notifyFd, &byte, 1);
    }

private:
    pid_t pid = -1;
    int readFd = -1;
    bool reaped = false;
};
