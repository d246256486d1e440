#pragma once

#include <string>

class Scene;

/// What the start-up scene is configured with.
struct StartupSceneOptions {
    std::string version = "1.0.0";  ///< the installed build's version
    /// The page the connectivity probe fetches.
    std::string probeAddress;
    /// The store's listing address up to the application id.
    std::string storePageAddress = "https://play.google.com/store/apps/details?id=";
};

/// The start-up scene (scene 0): makes the backend manager, the version checker and the connectivity probe (all
/// kept across scene changes) and the loading screen, which opens the game scene once the bar is full and the
/// backend's data has arrived. Without a backend client (a game scene tried alone) it opens the game at once.
class StartupScene {
public:
    static constexpr int kIndex = 0;
    /// Drawn over everything: the update prompt, then the offline overlay above it.
    static constexpr int kUpdateCanvasOrder = 100;
    static constexpr int kOfflineCanvasOrder = 110;

    static void Build(Scene& scene, const StartupSceneOptions& options = {});
};
