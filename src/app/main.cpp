#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"
#include "app/PlayerData.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/device/HttpClient.h"
#include "platform/device/MainThreadQueue.h"

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        std::fputs("\n", parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const AppOptions& options = *parsed.options;
    if (!options.headless) {
        std::fputs("lanternbay: the game window is not built yet; run with --headless --seconds S\n", stderr);
        return 2;
    }

    const auto seed =
        options.seed.value_or(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Random::InitState(seed);

    // Declared before the engine, so the store outlives every component that writes in its OnDestroy.
    const PlayerData playerData = OpenPlayerData(options.dataDir);
    Engine engine;
    engine.AddSystem(std::make_unique<MainThreadQueue>());
    engine.AddSystem(std::make_unique<HttpClient>());
    engine.RegisterScene(0, [](Scene&) {});
    engine.LoadSceneNow(0);
    const RunStats stats = RunHeadless(engine, options.seconds);

    nlohmann::json summary = {{"frames", stats.frames},
                              {"gameSeconds", stats.gameSeconds},
                              {"wallSeconds", stats.wallSeconds},
                              {"objectsAlive", engine.scene().objectCount()}};
    std::printf("%s\n", summary.dump().c_str());
    return 0;
}
