#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdManager.h"
#include "analytics/CPI.h"
#include "analytics/SingularManager.h"
#include "app/AdvertPreview.h"
#include "app/AppOptions.h"
#include "app/Autoplayer.h"
#include "app/BackendConnection.h"
#include "app/GameScenes.h"
#include "app/HeadlessRunner.h"
#include "app/MachinePreview.h"
#include "app/PlayerData.h"
#include "app/QuitSignals.h"
#include "app/ScreenshotSeries.h"
#include "app/ServiceSettings.h"
#include "app/SessionEnd.h"
#include "app/TapScript.h"
#include "app/Version.h"
#include "app/WindowRunner.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "platform/analyticssdk/DurableAnalytics.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/device/ApplicationId.h"
#include "platform/device/DataFolder.h"
#include "platform/device/HttpClient.h"
#include "platform/device/MainThreadQueue.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SdlInputSource.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiSystem.h"
#include "scenes/AdCardPresenter.h"

namespace {

// Reports go to the data folder's queue; an endpoint and key in the settings or the environment send them on.
void AddAnalytics(Engine& engine, AnalyticsSettings settings) {
    const Result<std::filesystem::path> queueFile = DataFolder::File(DurableAnalytics::kQueueFileName);
    if (!queueFile) {
        Log::Error("analytics off, nothing will be reported: {}", queueFile.error().message);
        return;
    }
    settings.appVersion = kGameVersion;
    settings.applicationId = ApplicationId::Get();  // one identifier for the store listing and the reports
    engine.AddSystem(std::make_unique<DurableAnalytics>(*queueFile, std::move(settings)));
}

// The embedded ad network, seeded from --seed so that a seeded run fills its adverts the same way each time.
void AddAdNetwork(Engine& engine, const AppOptions& options, LocalAdNetworkSettings settings) {
    settings.seed = options.seed.value_or(0);
    engine.AddSystem(std::make_unique<LocalAdNetwork>(settings)).SetPresenter(std::make_unique<AdCardPresenter>());
}

// Kept alive past the engine, so that sources can still stop their voices while the scene is torn down.
struct AudioOutput {
    std::unique_ptr<AudioDevice> device;
    std::jthread rendering;  ///< the clips, synthesized off the main thread; nothing to do for a silent device
};

AudioOutput StartAudio(bool wantSound) {
    AudioOutput output{AudioDevice::Open(wantSound), {}};
    Audio::Install(*output.device);
    if (!output.device->isSilent()) output.rendering = SoundBank::Shared().RenderInBackground();
    return output;
}

// The facades of the outside services live across scene changes, so they are made before the first scene.
void CreateServiceManagers(Scene& scene, const AppOptions& options, const AdvertSettings& adverts) {
    GameObject* services = scene.CreateObject("Services");
    AdManager* ads = services->AddComponent<AdManager>();
    ads->sdkKey = adverts.sdkKey;
    ads->userId = adverts.userId;
    ads->rewardedAdUnitId = adverts.rewardedAdUnitId;
    services->AddComponent<SingularManager>();
    services->AddComponent<CPI>();
    if (options.advertAt) services->AddComponent<AdvertPreview>()->atSeconds = *options.advertAt;
    if (options.showerAt || options.wallsAt) {
        MachinePreview* preview = services->AddComponent<MachinePreview>();
        preview->showerAt = options.showerAt;
        preview->wallsAt = options.wallsAt;
    }
}

// The embedded local backend unless the settings name a real title; null (after saying why) when it cannot start.
// It opens its database and starts listening on a worker while the main thread brings up the engine.
std::future<std::unique_ptr<BackendConnection>> ConnectBackend(const BackendSettings& settings) {
    return std::async(std::launch::async, [settings]() -> std::unique_ptr<BackendConnection> {
        Result<std::unique_ptr<BackendConnection>> connection = BackendConnection::Open(settings);
        if (!connection) {
            std::fprintf(stderr, "lanternbay: %s\n", connection.error().message.c_str());
            return nullptr;
        }
        return std::move(*connection);
    });
}

// Headless frames outrun the backend's replies, so the start-up waits for them in real time.
bool ReachGameScene(Engine& engine) {
    constexpr std::chrono::seconds kStartupTimeout{30};
    if (RunUntilScene(engine, GameScene::kIndex, kStartupTimeout)) return true;
    if (engine.isQuitRequested()) return false;
    std::fprintf(stderr,
                 "lanternbay: the game scene did not open within %lld s: the backend did not answer (see the log)\n",
                 static_cast<long long>(kStartupTimeout.count()));
    return false;
}

// The systems every run has after input (and, in a window, the renderer), and the scenes it can load.
void StartGame(Engine& engine, const AppOptions& options, const ServiceSettings& services,
               const BackendConnection& backend, GameSceneObjects& built) {
    engine.AddSystem(std::make_unique<QuitSignals>());
    engine.AddSystem(std::make_unique<MainThreadQueue>());
    engine.AddSystem(std::make_unique<HttpClient>());
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    engine.AddSystem(std::make_unique<TweenSystem>());
    AddAdNetwork(engine, options, services.adverts.localNetwork);
    AddAnalytics(engine, services.analytics);
    CreateServiceManagers(engine.scene(), options, services.adverts);
    GameSceneOptions sceneOptions;
    sceneOptions.coinCount = options.startCoins;
    sceneOptions.coinSyncSeconds = services.backend.coinSyncSeconds;
    sceneOptions.documents = services.store.documents;
    sceneOptions.documents.storePage = services.backend.storePageAddress;
    StartupSceneOptions startupOptions;
    startupOptions.version = kGameVersion;
    startupOptions.probeAddress = backend.probeAddress();
    startupOptions.storePageAddress = services.backend.storePageAddress;
    StartGameScenes(engine, sceneOptions, built, startupOptions);
}

int FolderInUse(const Error& error) {
    std::fprintf(stderr, "lanternbay: %s\n", error.message.c_str());
    return 1;
}

int RunHeadlessGame(const AppOptions& options, const ServiceSettings& services) {
    // Declared before the engine, so the store outlives every component that writes in its OnDestroy.
    const Result<PlayerData> playerData = OpenPlayerData(options.dataDir);
    if (!playerData) return FolderInUse(playerData.error());
    std::future<std::unique_ptr<BackendConnection>> connecting = ConnectBackend(services.backend);
    std::unique_ptr<BackendConnection> backend;  // outlives the engine
    const AudioOutput audio = StartAudio(false);
    GameSceneObjects built;
    Engine engine;
    auto taps = std::make_unique<ScriptedInput>();
    Autoplayer autoplayer(*taps, options.autoplayRate);
    engine.AddSystem(std::make_unique<InputSystem>(std::move(taps)));
    engine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath));
    backend = connecting.get();
    if (!backend) return 1;
    StartGame(engine, options, services, *backend, built);
    // A quit asked for during the start-up ends like any other: saved, and with its summary.
    const bool reached = ReachGameScene(engine);
    if (!reached && !engine.isQuitRequested()) return 1;
    const RunStats stats =
        reached ? RunHeadless(engine, options.seconds, [&autoplayer] { autoplayer.BeforeFrame(kHeadlessFrameSeconds); })
                : RunStats{};
    EndSession();

    const MachineCensus census = TakeCensus(built);
    nlohmann::json summary = {{"frames", stats.frames},
                              {"gameSeconds", stats.gameSeconds},
                              {"wallSeconds", stats.wallSeconds},
                              {"objectsAlive", engine.scene().objectCount()},
                              {"wallet", census.wallet},
                              {"coinsCreated", census.coinsCreated},
                              {"coinsOnPlayfield", census.coinsOnPlayfield},
                              {"coinsPaid", census.coinsPaid},
                              {"coinsLost", census.coinsLost},
                              {"vehiclesOnPlayfield", census.vehiclesOnPlayfield},
                              {"level", census.level},
                              {"xp", census.xp},
                              {"coinsEarned", census.coinsEarned},
                              {"meanFrameMs", stats.meanFrameMs},
                              {"worstFrameMs", stats.worstFrameMs}};
    std::printf("%s\n", summary.dump().c_str());
    return 0;
}

int WindowFailure(const char* what, const std::string& reason) {
    std::fprintf(stderr, "lanternbay: %s (%s).\nRun with --headless --seconds S to play without a window.\n", what,
                 reason.c_str());
    return 1;
}

int RunWindowedGame(const AppOptions& options, const ServiceSettings& services) {
    const Result<PlayerData> playerData = OpenPlayerData(options.dataDir);
    if (!playerData) return FolderInUse(playerData.error());
    std::future<std::unique_ptr<BackendConnection>> connecting = ConnectBackend(services.backend);
    std::unique_ptr<BackendConnection> backend;  // outlives the engine
    WindowSettings windowSettings;
    if (options.windowWidth > 0) {
        windowSettings.width = options.windowWidth;
        windowSettings.height = options.windowHeight;
    }
    Result<std::unique_ptr<Window>> window = Window::Open(windowSettings);
    if (!window) return WindowFailure("cannot open the game window", window.error().message);
    const AudioOutput audio = StartAudio(true);
    GameSceneObjects built;
    Engine engine;
    // A screenshot run plays scripted taps (--tap, and --autoplay's) instead of the window's input, so the picture
    // is the same every run.
    const bool screenshot = !options.screenshotFile.empty();
    auto scriptedInput = std::make_unique<ScriptedInput>();
    TapScript taps(*scriptedInput, options.taps);
    Autoplayer autoplayer(*scriptedInput, screenshot ? options.autoplayRate : 0.0);
    if (screenshot) {
        engine.AddSystem(std::make_unique<InputSystem>(std::move(scriptedInput)));
    } else {
        engine.AddSystem(std::make_unique<InputSystem>(std::make_unique<SdlInputSource>()));
    }
    Result<std::unique_ptr<Renderer>> renderer = Renderer::Create(**window);
    if (!renderer) return WindowFailure("cannot draw in the game window", renderer.error().message);
    Renderer& drawing = engine.AddSystem(std::move(*renderer));
    drawing.AddOverlayPainter(engine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath)));
    backend = connecting.get();
    if (!backend) return 1;
    StartGame(engine, options, services, *backend, built);

    if (!screenshot) {
        RunWindowed(engine, options.seconds);
        EndSession();
        return 0;
    }
    // Fixed frames, as fast as they draw, so a screenshot at a given time is the same picture every run.
    if (!options.screenshotFromLaunch && !ReachGameScene(engine)) {
        EndSession();
        return engine.isQuitRequested() ? 0 : 1;
    }
    ScreenshotSeries series(drawing, options.screenshotFile, options.shotsEvery);
    RunHeadless(engine, options.screenshotAt, [&taps, &autoplayer, &series] {
        series.BeforeFrame(kHeadlessFrameSeconds);
        taps.BeforeFrame(kHeadlessFrameSeconds);
        autoplayer.BeforeFrame(kHeadlessFrameSeconds);
    });
    const Status saved = drawing.CaptureFrame().SavePng(options.screenshotFile);
    if (!saved) {
        std::fprintf(stderr, "lanternbay: %s\n", saved.error().message.c_str());
        return 1;
    }
    Log::Info("screenshot at {} s saved to {}", options.screenshotAt, options.screenshotFile);
    EndSession();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) return CommandLine::Finish({parsed.exitCode, parsed.message});
    const AppOptions& options = *parsed.options;
    Log::SetConsoleVerbose(options.verbose);
    QuitSignals::Install();
    const auto seed =
        options.seed.value_or(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Random::InitState(seed);
    ServiceSettings services;
    if (!options.settingsFile.empty()) {
        const Status read = services.ReadFile(options.settingsFile);
        if (!read) {
            std::fprintf(stderr, "lanternbay: %s\n", read.error().message.c_str());
            return 2;
        }
    }
    services.ApplyEnvironment();
    // ReadFile has checked it.
    static_cast<void>(ApplicationId::Set(services.store.applicationId));
    return options.headless ? RunHeadlessGame(options, services) : RunWindowedGame(options, services);
}
