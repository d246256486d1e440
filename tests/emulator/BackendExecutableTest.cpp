#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServiceCaller.h"
#include "emulator/PlayerStore.h"
#include "support/TempFolder.h"

extern char** environ;

namespace {

/// lanternbay-backend as a child process with its stdout on a pipe.
class BackendProcess {
public:
    explicit BackendProcess(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), LB_BACKEND_EXECUTABLE);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        output = ::fdopen(fds[0], "r");
    }
    ~BackendProcess() {
        if (pid > 0 && !reaped) {
            ::kill(pid, SIGKILL);
            Wait();
        }
        if (output) std::fclose(output);
    }

    /// The port from the first line the service prints, or 0.
    int ReadPort() {
        char line[256] = {};
        if (!output || !std::fgets(line, sizeof line, output)) return 0;
        std::cmatch match;
        return std::regex_search(line, match, std::regex(R"(listening on http://[^ ]+:(\d+))")) ? std::stoi(match[1])
                                                                                                : 0;
    }
    std::string ReadAll() {
        std::string text;
        char buffer[512];
        while (output && std::fgets(buffer, sizeof buffer, output)) text += buffer;
        return text;
    }
    void Signal(int signal) const { ::kill(pid, signal); }
    int Wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        reaped = true;
        return status;
    }

private:
    pid_t pid = -1;
    FILE* output = nullptr;
    bool reaped = false;
};

TEST(BackendExecutableTest, ServesUntilSignalledAndKeepsWhatItAcknowledged) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const TempFolder folder;
        BackendProcess backend({"--port", "0", "--data-dir", folder.path().string(), "--title-id", "EXE1"});
        const int port = backend.ReadPort();
        ASSERT_GT(port, 0);
        {
            ServiceCaller caller(port);
            const std::string ticket = caller.Login("device-a", "EXE1");
            ASSERT_FALSE(ticket.empty());
            for (int i = 0; i < 50; ++i) ASSERT_EQ(caller.Add(ticket, "CN", 3).httpStatus, 200);
        }
        backend.Signal(signal);
        const int status = backend.Wait();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);

        auto store = PlayerStore::Open(folder / "backend.sqlite", "EXE1", {{"CN", 0}, {"BL", 5}, {"LV", 1}});
        ASSERT_TRUE(store) << store.error().message;
        const auto player = (*store)->Login("device-a", false);
        ASSERT_TRUE(player && player->has_value());
        EXPECT_EQ((*store)->BalancesOf((*player)->playFabId)->at("CN"), 150);
    }
}

TEST(BackendExecutableTest, HelpDocumentsEveryOption) {
    BackendProcess backend({"--help"});
    const std::string help = backend.ReadAll();
    EXPECT_EQ(backend.Wait(), 0);
    for (const char* option : {"--port", "--data-dir", "--title-id", "--title-data", "--bind", "--country", "--config",
                               "--latency-ms", "--jitter-ms", "--fail", "--threads", "--ticket-lifetime"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

TEST(BackendExecutableTest, BadUsageExitsWithTwo) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--port", "70000"}, {"--fail", "Add=2"}, {"--title-id", ""}, {"--no-such"}}) {
        BackendProcess backend(arguments);
        const int status = backend.Wait();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << arguments[0];
    }
}

}  // namespace
