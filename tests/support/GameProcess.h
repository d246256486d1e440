/*
 * Spawns a program with an edited copy of the environment and both output streams redirected to
 * files, then follows it by pid until it is reaped. Running and Wait share one stored wait status:
 * whichever sees the end first records it, and later calls use that record instead of waiting on
 * the pid again. The output files are read afresh at each request, so they can also be read while
 * the program runs.
 */
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

/// A program run without a shell, with our environment changed by `overrides` ("NAME=value", or "NAME" alone to
/// unset), its stdout and stderr in files; for tests that quit, signal or kill the real game.
class GameProcess {
public:
    GameProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& overrides,
                std::filesystem::path outputFile, std::filesystem::path errorFile)
        : out(std::move(outputFile)), err(std::move(errorFile)) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            bool replaced = false;
            for (const std::string& change : overrides) {
                const std::string name = change.substr(0, change.find('='));
                // The added "=" makes the whole name match: an override of HOME drops HOME=/a but
                // keeps HOMEPAGE=b.
                replaced = replaced || text.rfind(name + "=", 0) == 0;
            }
            if (!replaced) environment.push_back(text);
        }
        for (const std::string& change : overrides) {
            if (change.find('=') != std::string::npos) environment.push_back(change);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        // These pointers borrow from environment, so it must not change between here and the
        // spawn.
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A bare program name is looked up on PATH. After a failed spawn pid holds nothing usable,
        // so -1 makes started() false.
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;
    ~GameProcess() {
        if (pid > 0 && !status) {
            ::kill(pid, SIGKILL);
            Wait();
        }
    }

    bool started() const { return pid > 0; }
    void Signal(int signal) const { ::kill(pid, signal); }
    bool Running() {
        // The system may reuse a reaped pid, so it is not polled once the status is stored.
        if (status) return false;
        int raw = 0;
        if (::waitpid(pid, &raw, WNOHANG) == pid) status = raw;
        return !status;
    }
    /// The raw wait status; the program is killed when it has not ended within `timeout`.
    int Wait(std::chrono::milliseconds timeout = std::chrono::minutes(30)) {
        const auto giveUp = std::chrono::steady_clock::now() + timeout;
        while (Running() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // SIGKILL cannot be caught, so the wait below has no deadline. A program that ended just
        // before the kill still yields its own status.
        if (!status) {
            ::kill(pid, SIGKILL);
            int raw = 0;
            ::waitpid(pid, &raw, 0);
            status = raw;
        }
        return *status;
    }
    /// The exit code of a program that ended by itself, or -1.
    int ExitCode() { return WIFEXITED(Wait()) ? WEXITSTATUS(*status) : -1; }

    std::string Output() const { return ReadAll(out); }
    std::string Errors() const { return ReadAll(err); }

private:
    static std::string ReadAll(const std::filesystem::path& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::filesystem::path out;
    std::filesystem::path err;
    pid_t pid = -1;
    // Empty until the program is reaped. It holds the raw form: on Linux an exit code of 3 is
    // stored as 768.
    std::optional<int> status;
};
