/*
 * Builds the start-up scene in code and decides whether it is needed at all. The first visit
 * creates the backend manager, and with a Playfab client present also the version checker and the
 * connection probe; these three are kept across scene loads, so later visits must not create them
 * again. The loading screen belongs to the scene and is built on each visit that has a client.
 * Without a client the game scene is loaded at once. Buttons call their components through
 * handles, and do nothing when the handle gives null.
 */
#include "scenes/StartupScene.h"

#include "backend/CheckInternetConnection.h"
#include "backend/Loading.h"
#include "backend/PlayfabManager.h"
#include "backend/StartupFailurePanel.h"
#include "backend/VersionChecker.h"
#include "backend/config/DefaultRemoteConfig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/playfab/PlayfabClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "scenes/GameScene.h"
#include "scenes/UiBuilder.h"

namespace {

using namespace UiBuilder;

const glm::vec4 kNight{0.05f, 0.06f, 0.16f, 1.0f};
// Behind both the update prompt and the offline overlay. At 0.86 alpha it dims what is underneath
// without hiding it completely.
const glm::vec4 kVeil{0.02f, 0.02f, 0.08f, 0.86f};
const glm::vec4 kPanel{0.10f, 0.10f, 0.26f, 1.0f};
const glm::vec4 kGold{1.0f, 0.78f, 0.24f, 1.0f};
const glm::vec4 kGreen{0.2f, 0.72f, 0.3f, 1.0f};

void CreateBackendManager(Scene& scene) {
    GameObject* object = scene.CreateObject("PlayfabManager");
    PlayfabManager* manager = object->AddComponent<PlayfabManager>();
    // Assigns only the RemoteConfig base of the manager, so there are values to read before any
    // others are set. The manager's own fields stay as they were constructed.
    static_cast<RemoteConfig&>(*manager) = DefaultRemoteConfig();
    DontDestroyOnLoad(object);
}

// The update prompt lives on the checker's kept object, so it covers the game scene too; it starts closed.
void CreateVersionChecker(Scene& scene, const StartupSceneOptions& options) {
    GameObject* object = scene.CreateObject("VersionChecker");
    DontDestroyOnLoad(object);
    auto* checker = object->AddComponent<VersionChecker>();
    checker->version = options.version;
    checker->storePageAddress = options.storePageAddress;

    GameObject* canvas = CreateCanvas(scene, "UpdateCanvas", StartupScene::kUpdateCanvasOrder, object);
    // The checker gets the canvas twice: this group as canvasObj and the object itself as
    // versionCanvas.
    auto* fade = canvas->AddComponent<CanvasGroup>();
    Fill(*Cover(scene, "Veil", canvas), kVeil);
    RectTransform* panel = Element(scene, "Panel", canvas, {0.5f, 0.5f}, {0, 0}, {900, 700});
    Fill(*panel, kPanel, 48.0f);
    Label(*Element(scene, "Title", &panel->gameObject(), {0.5f, 1.0f}, {0, -130}, {820, 140}),
          "<color=#FFD54A>Update available</color>", 72);
    Label(*Element(scene, "Message", &panel->gameObject(), {0.5f, 0.5f}, {0, 20}, {800, 240}),
          "A new version of Lantern Bay is ready.\nUpdate to keep playing with the latest machine.", 44);
    Button* update =
        CaptionButton(scene, "UpdateButton", &panel->gameObject(), {0.5f, 0.0f}, {0, 130}, kGreen, "Update");
    const Handle<VersionChecker> handle(checker);
    update->AddListener([handle] {
        if (VersionChecker* target = handle.Get()) target->UpdateGame();
    });
    checker->canvasObj = fade;
    checker->versionCanvas = canvas;
    canvas->SetActive(false);
}

// Builds the probe and its overlay on one kept object, so both outlast the start-up scene. Unlike
// the update prompt, the overlay is not switched off here; the probe receives it as it stands.
void CreateConnectionProbe(Scene& scene, const StartupSceneOptions& options) {
    GameObject* object = scene.CreateObject("CheckInternetConnection");
    DontDestroyOnLoad(object);
    auto* probe = object->AddComponent<CheckInternetConnection>();
    probe->probeAddress = options.probeAddress;

    GameObject* canvas = CreateCanvas(scene, "OfflineCanvas", StartupScene::kOfflineCanvasOrder, object);
    Fill(*Cover(scene, "Veil", canvas), kVeil);
    RectTransform* panel = Element(scene, "Panel", canvas, {0.5f, 0.5f}, {0, 0}, {900, 640});
    Fill(*panel, kPanel, 48.0f);
    Label(*Element(scene, "Title", &panel->gameObject(), {0.5f, 1.0f}, {0, -120}, {820, 120}),
          "<color=#FF6B5E>No connection</color>", 68);
    Text* info =
        Label(*Element(scene, "Info", &panel->gameObject(), {0.5f, 0.5f}, {0, 30}, {800, 200}), "Connecting...", 48);
    Button* retry =
        CaptionButton(scene, "TryAaginButton", &panel->gameObject(), {0.5f, 0.0f}, {0, 120}, kGold, "Try again");
    const Handle<CheckInternetConnection> handle(probe);
    retry->AddListener([handle] {
        if (CheckInternetConnection* target = handle.Get()) target->CheckInternetCon();
    });
    probe->Canvas = canvas;
    // The probe gets the button's object rather than the Button, so it can switch the whole button
    // on and off, caption included.
    probe->TryAaginButton = &retry->gameObject();
    probe->infoText = info;
}

// Builds the title, the progress bar and the closed failure panel on one canvas. Nothing here is
// marked to be kept, so it goes away with the scene.
void CreateLoadingScreen(Scene& scene) {
    GameObject* canvas = CreateCanvas(scene, "LoadingCanvas", 0);
    Fill(*Cover(scene, "Background", canvas), kNight);
    Label(*Element(scene, "Title", canvas, {0.5f, 0.62f}, {0, 0}, {1000, 300}),
          "<size=120><color=#FFD54A>Lantern Bay</color></size>\nCoin pusher", 56);

    RectTransform* bar = Element(scene, "LoadingBar", canvas, {0.5f, 0.28f}, {0, 0}, {760, 56});
    Fill(*bar, kPanel, 28.0f);
    RectTransform* fill = Cover(scene, "Fill", &bar->gameObject());
    Fill(*fill, kGold, 28.0f);
    auto* slider = bar->gameObject().AddComponent<Slider>();
    slider->fillRect = fill;
    // The bar counts from 0 to 100, not 0 to 1, so whatever sets the slider has to use that range.
    slider->maxValue = 100.0f;
    slider->SetValue(0.0f);
    Label(*Element(scene, "Caption", canvas, {0.5f, 0.28f}, {0, -80}, {760, 80}), "Loading...", 40);

    auto* loading = canvas->AddComponent<Loading>();
    loading->slider_Loading = slider;

    RectTransform* failure = Element(scene, "StartupFailure", canvas, {0.5f, 0.5f}, {0, -40}, {900, 560});
    Fill(*failure, kPanel, 48.0f);
    Label(*Element(scene, "Message", &failure->gameObject(), {0.5f, 1.0f}, {0, -170}, {800, 260}),
          "<color=#FF6B5E>Could not reach the game server.</color>\nYour coins are safe. Try again in a moment.", 46);
    Button* retry =
        CaptionButton(scene, "RetryLoginButton", &failure->gameObject(), {0.5f, 0.0f}, {0, 120}, kGold, "Try again");
    // Sits on the canvas and not on the panel it controls, so it stays on an active object while
    // the panel is closed.
    auto* failurePanel = canvas->AddComponent<StartupFailurePanel>();
    failurePanel->panel = &failure->gameObject();
    const Handle<StartupFailurePanel> handle(failurePanel);
    retry->AddListener([handle] {
        if (StartupFailurePanel* target = handle.Get()) target->TryAgain();
    });
    // Closed last, once its contents and its retry button are in place.
    failure->gameObject().SetActive(false);
}

}  // namespace

void StartupScene::Build(Scene& scene, const StartupSceneOptions& options) {
    // Read before the manager is created and kept for both checks below. Asking again after
    // CreateBackendManager could find the new manager and skip the checker and the probe.
    const bool firstVisit = !PlayfabManager::Instance();
    if (firstVisit) CreateBackendManager(scene);
    // The manager already exists at this point, so the game scene has its default configuration
    // even without a client. Returning here leaves out the update prompt, the offline overlay and
    // the loading screen.
    if (!PlayfabClient::Current()) {
        SceneManager::LoadScene(GameScene::kIndex);
        return;
    }
    if (firstVisit) {
        CreateVersionChecker(scene, options);
        CreateConnectionProbe(scene, options);
    }
    CreateLoadingScreen(scene);
}
