#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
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
#include "app/PlayLogRun.h"
#include "app/PlaySeries.h"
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
#include "platform/core/Time.h"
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
#include "platform/replay/PlayLogReader.h"
#include "platform/replay/PlayLogWriter.h"
#include "platform/replay/PlayRecorder.h"
#include "platform/replay/PlayReplayer.h"
#include "platform/storage/PreferenceStore.h"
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

// A play session being written into a play log (--record): made before the engine, it outlives it.
struct Recording {
    std::unique_ptr<PlayRecorder> recorder;
    std::uint32_t seed = 0;
    nlohmann::json player;  ///< the player's data as the game found it
};

// Opens the play log before anything of the game has run, so a log that cannot be written stops the game at once.
Result<Recording> StartRecording(const AppOptions& options, std::uint32_t seed, const PlayerData& player) {
    if (options.recordFile.empty()) return Recording{};
    Result<std::unique_ptr<PlayLogWriter>> writer = PlayLogWriter::Create(options.recordFile);
    if (!writer) return writer.error();
    return Recording{std::make_unique<PlayRecorder>(std::move(*writer)), seed,
                     PlayLogRun::Player(player.preferences.get())};
}

// The embedded ad network, seeded from --seed so that a seeded run fills its adverts the same way each time; a
// recording watches it and its card.
void AddAdNetwork(Engine& engine, const AppOptions& options, LocalAdNetworkSettings settings, PlayRecorder* recorder) {
    settings.seed = options.seed.value_or(0);
    auto network = std::make_unique<LocalAdNetwork>(settings);
    std::unique_ptr<AdPresenter> card = std::make_unique<AdCardPresenter>();
    network->SetPresenter(recorder ? recorder->Watch(std::move(card)) : std::move(card));
    if (recorder) {
        engine.AddSystem(recorder->Watch(std::unique_ptr<AdSdk>(std::move(network))));
    } else {
        engine.AddSystem(std::move(network));
    }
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
// A replay stands in for the outside services; a recording watches them.
void StartGame(Engine& engine, const AppOptions& options, const ServiceSettings& services,
               const std::string& probeAddress, GameSceneObjects& built, Recording& recording,
               PlayReplayer* replayer = nullptr) {
    PlayRecorder* recorder = recording.recorder.get();
    engine.AddSystem(std::make_unique<QuitSignals>());
    engine.AddSystem(std::make_unique<MainThreadQueue>());
    if (!replayer) engine.AddSystem(std::make_unique<HttpClient>());
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    engine.AddSystem(std::make_unique<TweenSystem>());
    if (replayer) {
        engine.AddSystem(replayer->Adverts(std::make_unique<AdCardPresenter>()));
    } else {
        AddAdNetwork(engine, options, services.adverts.localNetwork, recorder);
        AddAnalytics(engine, services.analytics);
    }
    CreateServiceManagers(engine.scene(), options, services.adverts);
    GameSceneOptions sceneOptions;
    sceneOptions.coinCount = options.startCoins;
    sceneOptions.coinSyncSeconds = services.backend.coinSyncSeconds;
    sceneOptions.documents = services.store.documents;
    sceneOptions.documents.storePage = services.backend.storePageAddress;
    StartupSceneOptions startupOptions;
    startupOptions.version = kGameVersion;
    startupOptions.probeAddress = probeAddress;
    startupOptions.storePageAddress = services.backend.storePageAddress;
    if (recorder) {
        recorder->StartWatching(
            PlayLogRun::Describe(options, recording.seed, services, probeAddress, std::move(recording.player)),
            kGameVersion);
    }
    if (replayer) replayer->StartReplacing();
    StartGameScenes(engine, sceneOptions, built, startupOptions);
}

// The state the play ended in goes into the play log; false (after saying why) when the log was not written whole.
bool FinishRecording(Recording& recording, Engine& engine, const GameSceneObjects& built) {
    if (!recording.recorder) return true;
    const Status finished = recording.recorder->Finish(PlayLogRun::EndState(engine, built));
    if (finished) return true;
    std::fprintf(stderr, "lanternbay: %s\n", finished.error().message.c_str());
    return false;
}

int FolderInUse(const Error& error) {
    std::fprintf(stderr, "lanternbay: %s\n", error.message.c_str());
    return 1;
}

int RunHeadlessGame(const AppOptions& options, std::uint32_t seed, const ServiceSettings& services) {
    // Declared before the engine, so the store outlives every component that writes in its OnDestroy.
    const Result<PlayerData> playerData = OpenPlayerData(options.dataDir);
    if (!playerData) return FolderInUse(playerData.error());
    std::unique_ptr<BackendConnection> backend;  // outlives the engine and the recording
    Result<Recording> recording = StartRecording(options, seed, *playerData);
    if (!recording) return FolderInUse(recording.error());
    std::unique_ptr<PlaySeries> series;
    if (!options.seriesFile.empty()) {
        Result<std::unique_ptr<PlaySeries>> created = PlaySeries::Create(options.seriesFile);
        if (!created) return FolderInUse(created.error());
        series = std::move(*created);
    }
    std::future<std::unique_ptr<BackendConnection>> connecting = ConnectBackend(services.backend);
    const AudioOutput audio = StartAudio(false);
    GameSceneObjects built;
    Engine engine;
    PlayRecorder* recorder = recording->recorder.get();
    if (recorder) engine.AddSystem(recorder->FrameMarks());
    auto taps = std::make_unique<ScriptedInput>();
    Autoplayer autoplayer(*taps, options.autoplayRate, seed);
    std::unique_ptr<InputSource> input = std::move(taps);
    engine.AddSystem(std::make_unique<InputSystem>(recorder ? recorder->Watch(std::move(input)) : std::move(input)));
    engine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath));
    backend = connecting.get();
    if (!backend) return 1;
    StartGame(engine, options, services, backend->probeAddress(), built, *recording);
    // A quit asked for during the start-up ends like any other: saved, and with its summary.
    const bool reached = ReachGameScene(engine);
    if (!reached && !engine.isQuitRequested()) {
        FinishRecording(*recording, engine, built);  // a start-up that failed is worth a replay too
        return 1;
    }
    const double playStart = Time::time();
    const RunStats stats = reached ? RunHeadless(engine, options.seconds,
                                                 [&autoplayer, &series, &built, playStart] {
                                                     if (series) series->BeforeFrame(Time::time() - playStart, built);
                                                     autoplayer.BeforeFrame(kHeadlessFrameSeconds);
                                                 })
                                   : RunStats{};
    bool written = true;
    if (series) {
        if (const Status finished = series->Finish(Time::time() - playStart, built); !finished) {
            std::fprintf(stderr, "lanternbay: %s\n", finished.error().message.c_str());
            written = false;
        }
    }
    const bool recorded = FinishRecording(*recording, engine, built);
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
    return recorded && written ? 0 : 1;
}

int WindowFailure(const char* what, const std::string& reason) {
    std::fprintf(stderr, "lanternbay: %s (%s).\nRun with --headless --seconds S to play without a window.\n", what,
                 reason.c_str());
    return 1;
}

int RunWindowedGame(const AppOptions& options, std::uint32_t seed, const ServiceSettings& services) {
    const Result<PlayerData> playerData = OpenPlayerData(options.dataDir);
    if (!playerData) return FolderInUse(playerData.error());
    std::unique_ptr<BackendConnection> backend;  // outlives the engine and the recording
    Result<Recording> recording = StartRecording(options, seed, *playerData);
    if (!recording) return FolderInUse(recording.error());
    std::future<std::unique_ptr<BackendConnection>> connecting = ConnectBackend(services.backend);
    WindowSettings windowSettings;
    if (options.windowWidth > 0) {
        windowSettings.width = options.windowWidth;
        windowSettings.height = options.windowHeight;
    }
    Result<std::unique_ptr<Window>> window = Window::Open(windowSettings);
    if (!window) return WindowFailure("cannot open the game window", window.error().message);
    const bool screenshot = !options.screenshotFile.empty();
    // A played game finds its sound output once the first frame is up: ALSA's probing takes a tenth of a second
    // with no sound card, which would hold the window blank. The loading scene plays nothing, and until the
    // output is there sounds go to the silent stand-in.
    AudioOutput audio;
    if (screenshot) audio = StartAudio(true);
    GameSceneObjects built;
    Engine engine;
    PlayRecorder* recorder = recording->recorder.get();
    if (recorder) engine.AddSystem(recorder->FrameMarks());
    // A screenshot run plays scripted taps (--tap, and --autoplay's) instead of the window's input, so the picture
    // is the same every run.
    auto scriptedInput = std::make_unique<ScriptedInput>();
    TapScript taps(*scriptedInput, options.taps);
    Autoplayer autoplayer(*scriptedInput, screenshot ? options.autoplayRate : 0.0, seed);
    std::unique_ptr<InputSource> input;
    if (screenshot) {
        input = std::move(scriptedInput);
    } else {
        input = std::make_unique<SdlInputSource>();
    }
    engine.AddSystem(std::make_unique<InputSystem>(recorder ? recorder->Watch(std::move(input)) : std::move(input)));
    Result<std::unique_ptr<Renderer>> renderer = Renderer::Create(**window);
    if (!renderer) return WindowFailure("cannot draw in the game window", renderer.error().message);
    Renderer& drawing = engine.AddSystem(std::move(*renderer));
    drawing.AddOverlayPainter(engine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath)));
    backend = connecting.get();
    if (!backend) return 1;
    StartGame(engine, options, services, backend->probeAddress(), built, *recording);

    if (!screenshot) {
        RunWindowed(engine, options.seconds, [&audio] { audio = StartAudio(true); });
        const bool recorded = FinishRecording(*recording, engine, built);
        EndSession();
        return recorded ? 0 : 1;
    }
    // Fixed frames, as fast as they draw, so a screenshot at a given time is the same picture every run.
    if (!options.screenshotFromLaunch && !ReachGameScene(engine)) {
        const bool recorded = FinishRecording(*recording, engine, built);
        EndSession();
        return engine.isQuitRequested() && recorded ? 0 : 1;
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
    const bool recorded = FinishRecording(*recording, engine, built);
    EndSession();
    return recorded ? 0 : 1;
}

// A replay plays in a data folder of its own, made for it and removed after it, so the player's own data is never
// touched.
class ReplayFolder {
public:
    static Result<ReplayFolder> Make() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lanternbay-replay-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return Fail(errno, fmt::format("no folder for the replay: {}", std::strerror(errno)));
        return ReplayFolder(pattern);
    }
    ReplayFolder(ReplayFolder&& other) noexcept : path(std::exchange(other.path, {})) {}
    ReplayFolder& operator=(ReplayFolder&&) = delete;
    ~ReplayFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    const std::filesystem::path& folder() const { return path; }

private:
    explicit ReplayFolder(std::filesystem::path path) : path(std::move(path)) {}
    std::filesystem::path path;
};

int ReplayFailure(const std::string& message) {
    std::fprintf(stderr, "lanternbay: %s\n", message.c_str());
    return 1;
}

// The first screen size the recording noted: a replay in a window opens at it, so its layout is the recording's.
std::optional<ScreenEntry> RecordedScreen(const PlayLog& log) {
    for (const PlayEntry& entry : log.frames.front().entries) {
        if (const auto* screen = std::get_if<ScreenEntry>(&entry)) return *screen;
    }
    return std::nullopt;
}

// Plays a play log's session again: its frames with their recorded lengths and input, the outside's answers where
// the recording took them. Prints how it ended beside how the recording did; exit 0 when they match.
int ReplayGame(const AppOptions& asked) {
    Result<PlayLog> log = ReadPlayLog(asked.replayFile, kGameVersion);
    if (!log) return ReplayFailure(log.error().message);
    const Result<PlayLogRun::Replayed> run = PlayLogRun::Read(log->run, asked);
    if (!run)
        return ReplayFailure(fmt::format("the play log {} is refused: {}", asked.replayFile, run.error().message));
    Result<ReplayFolder> folder = ReplayFolder::Make();
    if (!folder) return ReplayFailure(folder.error().message);
    const Result<PlayerData> playerData = OpenPlayerData(folder->folder().string());
    if (!playerData) return FolderInUse(playerData.error());
    if (!playerData->preferences) return ReplayFailure("the replay has no preferences to play with");
    if (const Status restored = PlayLogRun::RestorePlayer(log->run, *playerData->preferences); !restored) {
        return ReplayFailure(
            fmt::format("the player's data of the play log cannot be set out: {}", restored.error().message));
    }
    Random::InitState(run->seed);
    static_cast<void>(ApplicationId::Set(run->services.store.applicationId));
    const std::optional<ScreenEntry> screen = RecordedScreen(*log);
    const nlohmann::json recordedEnd = log->end;
    PlayReplayer replayer(std::move(*log));

    std::unique_ptr<Window> window;
    if (!asked.headless) {
        WindowSettings windowSettings;
        windowSettings.title = "Lantern Bay (replay)";
        windowSettings.resizable = false;
        if (screen) {
            windowSettings.width = screen->width;
            windowSettings.height = screen->height;
        }
        Result<std::unique_ptr<Window>> opened = Window::Open(windowSettings);
        if (!opened) return WindowFailure("cannot open the game window", opened.error().message);
        window = std::move(*opened);
    }
    const AudioOutput audio = StartAudio(!asked.headless);
    GameSceneObjects built;
    Engine engine;
    engine.AddSystem(replayer.FrameDriver());
    engine.AddSystem(
        std::make_unique<InputSystem>(replayer.Input(window ? std::make_unique<SdlInputSource>() : nullptr)));
    if (window) {
        Result<std::unique_ptr<Renderer>> renderer = Renderer::Create(*window);
        if (!renderer) return WindowFailure("cannot draw in the game window", renderer.error().message);
        Renderer& drawing = engine.AddSystem(std::move(*renderer));
        drawing.AddOverlayPainter(engine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath)));
    } else {
        engine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath));
    }
    Recording none;
    StartGame(engine, run->options, run->services, run->probeAddress, built, none, &replayer);
    std::int64_t frames = 0;
    while (frames < replayer.frameCount() && !engine.isQuitRequested()) {
        ++frames;
        engine.Frame(replayer.FrameSeconds(frames));
    }
    const nlohmann::json end = PlayLogRun::EndState(engine, built);
    const bool same = frames == replayer.frameCount() && end == recordedEnd && !replayer.divergence();
    nlohmann::json summary = {{"frames", frames}, {"same", same}, {"end", end}, {"recordedEnd", recordedEnd}};
    if (const std::optional<ReplayDivergence>& left = replayer.divergence()) {
        summary["divergence"] = {{"frame", left->frame}, {"what", left->what}};
    }
    std::printf("%s\n", summary.dump().c_str());
    if (!same) {
        std::fprintf(stderr, "lanternbay: the replay did not end as the recording did%s\n",
                     frames < replayer.frameCount() ? " (it was stopped first)" : "");
    }
    return same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) return CommandLine::Finish({parsed.exitCode, parsed.message});
    const AppOptions& options = *parsed.options;
    Log::SetConsoleVerbose(options.verbose);
    QuitSignals::Install();
    if (!options.replayFile.empty()) return ReplayGame(options);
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
    return options.headless ? RunHeadlessGame(options, seed, services) : RunWindowedGame(options, seed, services);
}
