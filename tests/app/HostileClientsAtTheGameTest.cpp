#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GameRuns.h"
#include "emulator/RawConnection.h"

namespace {

using namespace std::chrono_literals;

/// The port of the game's embedded service, from the line its log says it on; 0 until it has.
int EmbeddedPort(const std::string& log) {
    static const std::regex line(R"(local backend listening on [0-9.]+:(\d+))");
    std::smatch match;
    return std::regex_search(log, match, line) ? std::stoi(match[1]) : 0;
}

// Clients on this machine can reach the game's embedded service; a hundred of them sending half a request a byte
// at a time hold up neither the game's quit nor what it sends the backend before it goes.
TEST_F(GameRuns, AQuitWithClientsTricklingAtItsServiceEndsWithinMomentsAndKeepsTheWallet) {
    const std::unique_ptr<GameProcess> game = Play(12);
    PlayPastAPayout(*game);
    const int port = EmbeddedPort(game->Errors());
    ASSERT_GT(port, 0) << game->Errors();
    std::vector<std::unique_ptr<RawConnection>> trickling;
    for (int i = 0; i < 100; ++i) {
        trickling.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(trickling.back()->Send("POST /Client/GetUserInventory HTTP/1.1\r\nX-Slow: "));
    }
    std::atomic<bool> quit{false};
    std::thread trickle([&] {
        while (!quit) {
            for (auto& connection : trickling) connection->Send("a");
            std::this_thread::sleep_for(100ms);
        }
    });
    const auto quitAt = std::chrono::steady_clock::now();
    game->Signal(SIGTERM);
    const int status = game->Wait(30s);
    const auto took = std::chrono::steady_clock::now() - quitAt;
    quit = true;
    trickle.join();
    ASSERT_TRUE(WIFEXITED(status)) << "the game had not ended after 30 s";
    EXPECT_EQ(WEXITSTATUS(status), 0) << game->Errors();
    EXPECT_LT(took, 3s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    const std::optional<PlayerBalances> device = Device();
    ASSERT_TRUE(device);
    EXPECT_EQ(Backend(), device) << "the quit sent what the backend had not heard of";
}

}  // namespace
