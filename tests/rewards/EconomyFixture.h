#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "ads/AdManager.h"
#include "backend/PlayfabManager.h"
#include "machine/GameManager.h"
#include "persistence/DataManager.h"
#include "platform/adsdk/ScriptedAdSdk.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/LevelManager.h"
#include "support/GameHarness.h"
#include "support/RecordingAudioDevice.h"
#include "ui/ToastMessage.h"
#include "ui/UIManager.h"

/// The real game scene on a first run, with the scripted advert SDK in place of an ad network (a test fires its
/// events), sounds on a recording device, and the level table out of reach so that no level-up panel comes over
/// the popups. Taps go through the scripted input to the interface, as a player's finger would.
class EconomyFixture : public testing::Test {
protected:
    static constexpr float kSettle = 0.5f;  ///< seconds for a popup to grow in

    EconomyFixture() : game(11u) {
        Audio::Install(audio);
        sdk = &game.engine().AddSystem(std::make_unique<ScriptedAdSdk>());
        sdk->adUnitId = "rewarded";
        game.engine().scene().CreateObject("Services")->AddComponent<AdManager>()->rewardedAdUnitId = "rewarded";
        game.StartScenes();
        Run(GameHarness::kFrame * 2);  // the start-up scene opens the game scene, which starts
        sdk->FireSdkInitialized();
        PlayfabManager::Instance()->currentLevelData = {{1, 50, 1000000}, {2, 60, 2000000}};
        LevelManager::Instance()->GetLevelXP();
    }
    ~EconomyFixture() override {
        Time::SetTimeScale(1.0f);
        Audio::Uninstall(audio);
    }

    void Run(float seconds) { game.Run(seconds); }
    Scene& scene() { return game.engine().scene(); }
    UIManager& ui() { return *UIManager::Instance(); }
    GameManager& wallet() { return *GameManager::Instance(); }
    DataManager& data() { return *DataManager::Instance(); }
    std::int32_t Gems() { return data().gems; }
    void SetGems(std::int32_t gems) {
        data().gems = gems;
        ui().UpdateDiamondAmount();
    }
    std::string Toast() { return ToastMessage::Instance()->toastMessage->text; }
    bool IsOpen(const Handle<GameObject>& panel) {
        const GameObject* object = panel.Get();
        return object && object->activeSelf();
    }

    /// The first object named `name` below `root`, depth first.
    static GameObject* Find(GameObject& root, std::string_view name) {
        for (GameObject* child : root.transform().children()) {
            if (child->name == name) return child;
            if (GameObject* below = Find(*child, name)) return below;
        }
        return nullptr;
    }
    /// Taps the middle of `object` and lets the click and what it posted run.
    void Tap(const GameObject& object) {
        const auto corners = object.GetComponent<RectTransform>()->CanvasCorners();
        const float scale = object.GetComponentInParent<Canvas>()->scaleFactor();
        game.taps().Tap((corners[0] + corners[2]) * 0.5f * scale);
        Run(GameHarness::kFrame * 3);
    }
    /// Taps the element found by following `path` of names down from `root`.
    void TapPath(GameObject& root, std::initializer_list<std::string_view> path) {
        GameObject* at = &root;
        for (const std::string_view name : path) {
            at = Find(*at, name);
            ASSERT_NE(at, nullptr) << name;
        }
        Tap(*at);
    }
    /// Opens a panel the way the HUD does and lets it grow in.
    void Open(void (UIManager::*click)()) {
        (ui().*click)();
        Run(kSettle);
    }
    /// Taps the playfield in front of the pusher, where a coin would drop.
    void TapPlayfield() {
        const glm::vec3 spot = Camera::main()->WorldToScreenPoint({0.0f, 0.0f, 2.0f});
        game.taps().Tap({spot.x, spot.y});
        Run(GameHarness::kFrame * 3);
    }

    /// The network filled an advert: the next request shows it.
    void FillAdvert() { sdk->FireAdLoaded(); }
    /// The advert shown last was watched to its end.
    void WatchAdvert() {
        sdk->FireAdDisplayed();
        sdk->FireAdReceivedReward();
        sdk->FireAdHidden();
        Run(GameHarness::kFrame * 2);
    }

    RecordingAudioDevice audio;  // before the game: its sources stop their voices as the scene goes
    GameHarness game;
    ScriptedAdSdk* sdk = nullptr;
};
