#include "scenes/StartupScene.h"

#include "backend/PlayfabManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "scenes/GameScene.h"

namespace {

// The game's settings before any title data arrives: the vehicle timer's defaults.
PlayfabGameSettings DefaultGameSettings() {
    PlayfabGameSettings settings;
    settings.maxVehicleAllowed = 4;
    settings.vehicleMinTimeSpawn = 75;
    settings.vehicleMaxTimeSpawn = 120;
    return settings;
}

}  // namespace

void StartupScene::Build(Scene& scene) {
    if (!PlayfabManager::Instance()) {
        GameObject* backend = scene.CreateObject("PlayfabManager");
        backend->AddComponent<PlayfabManager>()->playfabGameSettings = DefaultGameSettings();
        DontDestroyOnLoad(backend);
    }
    SceneManager::LoadScene(GameScene::kIndex);
}
