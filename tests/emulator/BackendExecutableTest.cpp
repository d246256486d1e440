/*
 * Runs the built backend as a child process and checks what only a real process shows: its output,
 * signal handling, exit status, peak memory and hold on the data folder. BackendProcess starts the
 * program, reads its output through a pipe, and signals and reaps it. Tests that talk to it ask
 * for port 0, learn the real port from the first line and then connect with ServiceCaller or
 * RawConnection. Reading that line also waits for the service to announce itself, so it comes
 * before any request. Wait blocks until the child ends, so a serving process needs a signal first.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RawConnection.h"
#include "ServiceCaller.h"
#include "emulator/PlayerStore.h"
#include "support/TempFolder.h"

// POSIX leaves this declaration to the program. Passing it on lets the child inherit the
// environment of the tests.
extern char** environ;

namespace {

/// lanternbay-backend as a child process with its stdout on a pipe and, when `errors` names a file, its stderr there.
class BackendProcess {
public:
    explicit BackendProcess(std::vector<std::string> arguments, const std::filesystem::path& errors = {}) {
        // Goes in before the pointers are collected, since inserting can move the strings.
        // posix_spawn wants writable char pointers, which the by-value copy of the arguments can
        // supply.
        arguments.insert(arguments.begin(), LB_BACKEND_EXECUTABLE);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        // The child drops the read end, so that once the parent closes its own, writing fails
        // instead of blocking on a pipe nobody reads.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (!errors.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
        }
        // posix_spawn returns an error number and may leave pid unspecified on failure; -1 keeps
        // the destructor from killing anything.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        output = ::fdopen(fds[0], "r");
    }
    // Covers tests that leave early through a failed ASSERT: the child is killed and reaped, so it
    // is left neither running nor as a zombie.
    ~BackendProcess() {
        if (pid > 0 && !reaped) {
            ::kill(pid, SIGKILL);
            Wait();
        }
        if (output) std::fclose(output);
    }

    /// The next line the service prints, or empty.
    std::string ReadLine() {
        char line[256] = {};
        if (!output || !std::fgets(line, sizeof line, output)) return {};
        return line;
    }
    /// The port from the first line the service prints, or 0.
    int ReadPort() {
        std::smatch match;
        // Kept in a variable because the match refers to the characters of this string. An address
        // ending in :41234 gives 41234.
        const std::string line = ReadLine();
        return std::regex_search(line, match, std::regex(R"(listening on http://[^ ]+:(\d+))")) ? std::stoi(match[1])
                                                                                                : 0;
    }
    // Ends when the child has closed its output, which works only because the constructor closed
    // the parent's copy of the write end.
    std::string ReadAll() {
        std::string text;
        char buffer[512];
        while (output && std::fgets(buffer, sizeof buffer, output)) text += buffer;
        return text;
    }
    void Signal(int signal) const { ::kill(pid, signal); }
    /// The most memory the process has held so far, in kB (VmHWM), or -1.
    long PeakMemoryKb() const {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
        }
        return -1;
    }
    int Wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // After this the system may give the pid to another process, so the destructor must not
        // signal it.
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
        // Waiting first means that the service has shut down before the test opens its database.
        const int status = backend.Wait();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);

        auto store = PlayerStore::Open(folder / "backend.sqlite", "EXE1", {{"CN", 0}, {"BL", 5}, {"LV", 1}});
        ASSERT_TRUE(store) << store.error().message;
        const auto player = (*store)->Login("device-a", false);
        ASSERT_TRUE(player && player->has_value());
        // 50 acknowledged adds of 3 each; a single lost one would give 147.
        EXPECT_EQ((*store)->BalancesOf((*player)->playFabId)->at("CN"), 150);
    }
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// SIGTERM ends the service within moments whatever its clients do: a call waiting out a long latency and a
// hundred clients sending a byte now and then do not hold it.
TEST(BackendExecutableTest, ASignalStopsItWithinMomentsWhateverItsClientsDo) {
    const TempFolder folder;
    BackendProcess backend({"--port", "0", "--data-dir", folder.path().string(), "--latency-ms", "60000"});
    const int port = backend.ReadPort();
    ASSERT_GT(port, 0);
    std::thread waiting([port] { ServiceCaller(port).Login("device-a", "LANTERNBAY"); });
    std::vector<std::unique_ptr<RawConnection>> trickling;
    for (int i = 0; i < 100; ++i) {
        trickling.push_back(std::make_unique<RawConnection>(port));
        // The header block has no closing blank line, so the request stays incomplete and the
        // service has to wait for more.
        trickling.back()->Send("POST /Client/GetUserInventory HTTP/1.1\r\nX-Slow: a");
    }
    // Gives the login and the partial requests time to reach the service before the signal.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (auto& connection : trickling) connection->Send("b");
    const auto start = std::chrono::steady_clock::now();
    backend.Signal(SIGTERM);
    const int status = backend.Wait();
    const auto took = std::chrono::steady_clock::now() - start;
    // Joined only after the child is gone, since until then the login may sit out the 60 second
    // latency. It also precedes the ASSERT, because leaving with a joinable thread would terminate
    // the test program.
    waiting.join();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_LT(took, std::chrono::seconds(3))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

// Bodies sent in chunks have no length to check up front; four far past the limit at once are refused while
// they arrive, and the service never holds more than a few requests' worth.
TEST(BackendExecutableTest, ChunkedBodiesPastTheLimitKeepItsMemoryBounded) {
    BackendProcess backend({"--port", "0"});
    const int port = backend.ReadPort();
    ASSERT_GT(port, 0);
    const std::string ticket = ServiceCaller(port).Login("device-a", "LANTERNBAY");
    // The recorded peak does not fall again, so a reading taken after one ordinary request serves
    // as the base for the growth.
    const long atRest = backend.PeakMemoryKb();
    ASSERT_GT(atRest, 0);
    std::vector<std::thread> senders;
    std::vector<std::string> answers(4);
    for (std::string& answer : answers) {
        senders.emplace_back([&answer, port, ticket] {
            RawConnection connection(port);
            connection.Send("POST /Client/AddUserVirtualCurrency HTTP/1.1\r\nX-Authorization: " + ticket +
                            "\r\nTransfer-Encoding: chunked\r\n\r\n");
            // Chunk sizes are hexadecimal: 100000 means 1,048,576 bytes. Each sender offers up to
            // 300 such chunks and stops once an answer arrives or sending fails, so the four could
            // offer 1200 MiB against the 100 MiB of growth allowed below.
            const std::string chunk = "100000\r\n" + std::string(0x100000, ' ') + "\r\n";
            for (int megabytes = 0; megabytes < 300 && !connection.Answered(std::chrono::milliseconds(0));
                 ++megabytes) {
                if (!connection.Send(chunk)) break;
            }
            answer = connection.ReceiveAnswers(1, std::chrono::seconds(5));
        });
    }
    for (std::thread& sender : senders) sender.join();
    for (const std::string& answer : answers) EXPECT_TRUE(answer.starts_with("HTTP/1.1 413")) << answer.substr(0, 80);
    // What the bodies cost over the service at rest, which a sanitizer build makes far larger.
    const long grown = backend.PeakMemoryKb() - atRest;
    EXPECT_LT(grown, 100 * 1024) << "the peak grew by " << grown << " kB";
    EXPECT_EQ(ServiceCaller(port).Balance(ticket, "CN"), 0) << "no add was applied";
}

TEST(BackendExecutableTest, ASecondServiceOnTheSameDataFolderIsRefused) {
    const TempFolder folder;
    BackendProcess first({"--port", "0", "--data-dir", folder.path().string()});
    // Reading the port makes sure the first service is up before the second one tries the same
    // folder.
    ASSERT_GT(first.ReadPort(), 0);
    BackendProcess second({"--port", "0", "--data-dir", folder.path().string()}, folder / "second.txt");
    const int status = second.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(ReadText(folder / "second.txt").find("is in use by another running program"), std::string::npos)
        << ReadText(folder / "second.txt");
}

TEST(BackendExecutableTest, ListeningOnEveryAddressSaysSoAndWarns) {
    const TempFolder folder;
    BackendProcess backend({"--port", "0", "--bind", "0.0.0.0"}, folder / "errors.txt");
    const std::string line = backend.ReadLine();
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(listening on http://0\.0\.0\.0:\d+)"))) << line;
    backend.Signal(SIGTERM);
    backend.Wait();
    EXPECT_NE(ReadText(folder / "errors.txt").find("listening on 0.0.0.0, which other machines can reach"),
              std::string::npos)
        << ReadText(folder / "errors.txt");
}

TEST(BackendExecutableTest, HelpDocumentsEveryOption) {
    BackendProcess backend({"--help"});
    // Read before waiting: a child whose text outgrew the pipe would otherwise block on writing
    // while the test waited for it.
    const std::string help = backend.ReadAll();
    // Wait returns the raw status, which is 0 only for a normal exit with code 0.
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
        // Bad arguments have their own exit code, distinct from the 1 of a service that was
        // refused its data folder.
        EXPECT_EQ(WEXITSTATUS(status), 2) << arguments[0];
    }
}

}  // namespace
