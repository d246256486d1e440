#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/SingularManager.h"
#include "backend/PlayfabManager.h"
#include "machine/GameManager.h"
#include "persistence/DataManager.h"
#include "platform/analyticssdk/AnalyticsSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progression/GiftController.h"
#include "progression/LevelCompletedPanel.h"
#include "progression/LevelManager.h"
#include "support/TempFolder.h"
#include "ui/ToastMessage.h"
#include "ui/UIManager.h"

/// Keeps the names of the analytics events the game sends.
class RecordingAnalytics final : public AnalyticsSdk {
public:
    void Event(std::string_view name) override { events.emplace_back(name); }
    void AdRevenue(const SingularAdData&) override {}

    std::vector<std::string> events;
};

/// The managers of the game scene that levels touch, without a machine: the backend manager with a level table,
/// the wallet, the data store on in-memory preferences, the HUD with its level bar, the toasts, the analytics and
/// the level-completed panel, closed. Frames are 1/60 s.
class ProgressionFixture : public testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    ProgressionFixture() {
        auto opened = PreferenceStore::OpenInMemory();
        preferences = std::move(opened).value();
        Preferences::Install(*preferences);
        DataFolder::Use(dataFolder.path());  // the data store's file stays out of the player's folder
        engine.AddSystem(std::make_unique<TweenSystem>());
        analytics = &engine.AddSystem(std::make_unique<RecordingAnalytics>());

        backend = scene.CreateObject("PlayfabManager")->AddComponent<PlayfabManager>();
        backend->currentLevelData = {{1, 50, 100}, {2, 60, 250}, {3, 70, 450}};
        scene.CreateObject("SingularManager")->AddComponent<SingularManager>();

        GameObject* managers = scene.CreateObject("Managers");
        game = managers->AddComponent<GameManager>();
        ui = managers->AddComponent<UIManager>();
        levels = managers->AddComponent<LevelManager>();
        toast = managers->AddComponent<ToastMessage>();
        data = managers->AddComponent<DataManager>();

        bar = scene.CreateObject("LevelBar")->AddComponent<Slider>();
        ui->slider_Level = bar;
        levelText = scene.CreateObject("LevelText")->AddComponent<Text>();
        ui->txt_Level = levelText;
        toast->toastMessage = scene.CreateObject("ToastText")->AddComponent<Text>();

        panel = AddClosedPopup<LevelCompletedPanel>("LevelCompleted");
        panel->coinText = scene.CreateObject("CoinText", panel->popup.Get())->AddComponent<Text>();
        ui->panel_levelCompleted = panel;
    }

    /// A popup of type PopupT, closed, on an object of its own with the group it fades and a card, "Popup",
    /// that it scales.
    template <class PopupT>
    PopupT* AddClosedPopup(const char* name) {
        GameObject* root = scene.CreateObject(name);
        root->SetActive(false);
        PopupT* popup = root->AddComponent<PopupT>();
        popup->canvasGroup = root->AddComponent<CanvasGroup>();
        GameObject* card = scene.CreateObject("Popup", root);
        card->AddComponent<RectTransform>();
        popup->popup = card;
        return popup;
    }
    /// Opens `popup` afresh (closing it first if it is open) and lets a frame pass.
    void Reopen(Component& popup) {
        popup.gameObject().SetActive(false);
        popup.gameObject().SetActive(true);
        Frame();
    }

    ~ProgressionFixture() override {
        Time::SetTimeScale(1.0f);
        Preferences::Uninstall(*preferences);
    }

    void Frame() { engine.Frame(kFrame); }
    /// Whole frames covering `seconds` of real time.
    void Run(float seconds) {
        for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames) Frame();
    }
    bool PanelOpen() const { return panel->gameObject().activeSelf(); }

    TempFolder dataFolder;
    std::unique_ptr<PreferenceStore> preferences;
    Engine engine;
    Scene& scene = engine.scene();
    RecordingAnalytics* analytics = nullptr;
    PlayfabManager* backend = nullptr;
    GameManager* game = nullptr;
    UIManager* ui = nullptr;
    LevelManager* levels = nullptr;
    ToastMessage* toast = nullptr;
    DataManager* data = nullptr;
    Slider* bar = nullptr;
    Text* levelText = nullptr;
    LevelCompletedPanel* panel = nullptr;
};
