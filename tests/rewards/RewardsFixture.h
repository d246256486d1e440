#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ads/AdManager.h"
#include "analytics/SingularManager.h"
#include "platform/adsdk/ScriptedAdSdk.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "rewards/FortuneWheelManager.h"
#include "scenes/GameScene.h"
#include "support/GameHarness.h"
#include "support/ManualLocalClock.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingAudioDevice.h"
#include "ui/UIManager.h"

/// The game scene as the app runs it, with the advert and event facades the app makes before it: adverts from a
/// scripted SDK that the test answers, events into a recorder, the device's clock in the test's hand, and a bare
/// machine (no coins, so no level-up comes over the interface).
class RewardsFixture : public testing::Test {
protected:
    RewardsFixture() : game(11u) {
        Audio::Install(audio);
        sdk = &game.engine().AddSystem(std::make_unique<ScriptedAdSdk>());
        analytics = &game.engine().AddSystem(std::make_unique<RecordingAnalytics>());
        GameObject* services = game.engine().scene().CreateObject("Services");
        services->AddComponent<AdManager>()->rewardedAdUnitId = sdk->adUnitId;
        services->AddComponent<SingularManager>();
        GameSceneOptions options;
        options.coinCount = 0;
        options.coinSyncSeconds = 1.0e6f;  // no coin sync among the backend calls a test counts
        game.StartScenes(options);
        Frame();  // the start-up scene opens the game scene
        Frame();  // its start-up steps
        sdk->FireSdkInitialized();
        Run(1.0f);  // the HUD's columns have slid in
    }
    ~RewardsFixture() override {
        Time::SetTimeScale(1.0f);
        Audio::Uninstall(audio);
    }

    void Frame() { game.Frame(); }
    void Run(float seconds) { game.Run(seconds); }
    /// The game scene starts again, as at the next launch: the preferences stay, everything else is rebuilt.
    void Restart() {
        game.engine().LoadSceneNow(GameScene::kIndex);
        Frame();
        Frame();
    }

    /// Taps the middle of `object` as a finger would, then lets the click run.
    void Tap(const GameObject& object) {
        const auto corners = object.GetComponent<RectTransform>()->CanvasCorners();
        const float scale = object.GetComponentInParent<Canvas>()->scaleFactor();
        game.taps().Tap((corners[0] + corners[2]) * 0.5f * scale);
        Frame();
    }
    void TapHudButton(const char* name) {
        GameObject* button = game.engine().scene().Find(name);
        ASSERT_NE(button, nullptr) << name;
        Tap(*button);
    }

    FortuneWheelManager* Wheel() {
        GameObject* panel = UIManager::Instance()->panel_fortuneWheel.Get();
        return panel ? panel->GetComponent<FortuneWheelManager>() : nullptr;
    }
    /// Opens the wheel through the HUD's button.
    FortuneWheelManager& OpenWheel() {
        TapHudButton("FortuneWheelButton");
        FortuneWheelManager* wheel = Wheel();
        EXPECT_TRUE(wheel && wheel->isActiveAndEnabled()) << "the HUD's button opened the wheel";
        return *wheel;
    }
    /// An advert is loaded and waiting.
    void LoadAdvert() { sdk->FireAdLoaded(); }

    static bool Shown(const Handle<Button>& button) { return button && button->gameObject().activeInHierarchy(); }

    RecordingAudioDevice audio;  // before the game: its sources stop their voices as the scene goes
    ManualLocalClock clock;
    GameHarness game;
    ScriptedAdSdk* sdk = nullptr;
    RecordingAnalytics* analytics = nullptr;
};
