#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"

extern char** environ;

namespace {

// The game built beside the benchmark, or LB_LANTERNBAY from the environment (to time another build in one run).
std::string GameBinary() {
    const char* other = std::getenv("LB_LANTERNBAY");
    return other != nullptr && *other != '\0' ? other : LB_LANTERNBAY;
}

// Exit code of the game with `arguments`, its output thrown away; -1 when it could not start or was killed.
int RunGame(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{GameBinary()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, pointers[0], &quiet, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

// The whole launch as a player starts it: process start to exit of `lanternbay --headless --seconds 0.1`, on a
// fresh data folder (argument 0) or on a returning player's folder with that many coins saved on the playfield.
// Each run gets its own copy of the folder, so every run starts from the same save.
static void BM_LaunchProcess(benchmark::State& state) {
    const auto savedCoins = state.range(0);
    const TempFolder returning;
    if (savedCoins > 0) {
        // Eleven game seconds: the playfield is saved every ten.
        const int prepared = RunGame({"--headless", "--seconds", "11", "--seed", "1", "--coins",
                                      std::to_string(savedCoins), "--data-dir", returning.path().string()});
        if (prepared != 0 || !std::filesystem::exists(returning / "DozerData.dat")) {
            state.SkipWithError("could not prepare the returning player's folder");
            return;
        }
    }
    for (auto _ : state) {
        const TempFolder folder;
        if (savedCoins > 0) {
            std::filesystem::copy(returning.path(), folder.path(), std::filesystem::copy_options::recursive);
        }
        const auto launched = std::chrono::steady_clock::now();
        const int exitCode = RunGame({"--headless", "--seconds", "0.1", "--data-dir", folder.path().string()});
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count());
        if (exitCode != 0) {
            state.SkipWithError("the game did not run to its end");
            break;
        }
    }
}
BENCHMARK(BM_LaunchProcess)
    ->ArgName("savedCoins")
    ->Arg(0)
    ->Arg(300)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
