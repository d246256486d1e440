#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/PlayfabManager.h"
#include "machine/GameManager.h"
#include "persistence/DataManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ParticleBurst.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progression/LevelManager.h"
#include "support/RecordingAudioDevice.h"
#include "support/TempFolder.h"
#include "ui/Settings.h"
#include "ui/SoundManager.h"
#include "ui/ToastMessage.h"
#include "ui/UIManager.h"

/// The interface managers of one game scene, without a machine: the backend manager, wallet, levels, HUD with its
/// labels and bar, toasts with both channels, the sound manager with a source per cue (each clip named after its cue;
/// pools of three coin and two vehicle sources), the data store, and the settings popup, closed, with its two ticks.
class UiScene {
public:
    UiScene() {
        engine.AddSystem(std::make_unique<TweenSystem>());
        // Without it the game scene sends the player back to the start-up scene.
        scene.CreateObject("PlayfabManager")->AddComponent<PlayfabManager>();
        GameObject* managers = scene.CreateObject("Managers");
        game = managers->AddComponent<GameManager>();
        ui = managers->AddComponent<UIManager>();
        levels = managers->AddComponent<LevelManager>();
        toast = managers->AddComponent<ToastMessage>();
        sound = managers->AddComponent<SoundManager>();

        ui->txt_Coins = LabelObject("Coins");
        ui->txt_Gems = LabelObject("Gems");
        ui->txt_Level = LabelObject("Level");
        ui->txt_TimeForNextCoin = LabelObject("Regen");
        ui->slider_Level = scene.CreateObject("LevelBar")->AddComponent<Slider>();
        BuildToastChannel("Toast", toast->toastMessage, toast->canvasGroup, toast->particle);
        BuildToastChannel("CoinToast", toast->coinToastMessage, toast->coinCanvasGroup, toast->coinParticle);

        sound->audio_BGMusic = Source("music", true);
        sound->audio_Button = Source("button");
        sound->audio_levelUp = Source("levelUp");
        sound->audio_CoinShower = Source("shower");
        sound->audio_CoinShake = Source("shake");
        sound->audio_Wall = Source("wall", true);
        for (const char* name : {"collect0", "collect1", "collect2"})
            sound->audio_CoinCollect.emplace_back(Source(name));
        for (const char* name : {"vehicle0", "vehicle1"}) sound->audio_VehicleCollect.emplace_back(Source(name));

        GameObject* popupObject = scene.CreateObject("SettingsPopup");
        popupObject->SetActive(false);
        settings = popupObject->AddComponent<Settings>();
        settings->canvasGroup = popupObject->AddComponent<CanvasGroup>();
        GameObject* card = scene.CreateObject("Popup", popupObject);
        card->AddComponent<RectTransform>();
        settings->popup = card;
        settings->musicOnTick = scene.CreateObject("MusicTick", card);
        settings->soundOnTick = scene.CreateObject("SoundTick", card);
        settings->storePageAddress = "https://play.google.com/store/apps/details?id=";
        ui->panel_Settings = popupObject;

        // Last, as in the game scene: its start-up step reads the parts above.
        data = managers->AddComponent<DataManager>();
    }

    Text* LabelObject(const char* name) { return scene.CreateObject(name)->AddComponent<Text>(); }

    void BuildToastChannel(const char* name, Handle<Text>& text, Handle<CanvasGroup>& group,
                           Handle<ParticleBurst>& burst) {
        GameObject* container = scene.CreateObject(name);
        container->AddComponent<RectTransform>();
        group = container->AddComponent<CanvasGroup>();
        text = scene.CreateObject("Text", container)->AddComponent<Text>();
        burst = scene.CreateObject("Particles", container)->AddComponent<ParticleBurst>();
        container->SetActive(false);
    }

    AudioSource* Source(const char* clipName, bool loop = false) {
        AudioSource* source = scene.CreateObject(clipName)->AddComponent<AudioSource>();
        source->clip = std::make_shared<const AudioClip>(clipName, 44100, std::vector<float>(4410));
        source->loop = loop;
        return source;
    }

    Engine engine;
    Scene& scene = engine.scene();
    GameManager* game = nullptr;
    UIManager* ui = nullptr;
    LevelManager* levels = nullptr;
    ToastMessage* toast = nullptr;
    SoundManager* sound = nullptr;
    DataManager* data = nullptr;
    Settings* settings = nullptr;
};

/// One UiScene on preferences in memory that outlive it, so a test can restart the game; frames are 1/60 s and
/// the first one has run the start-up steps. Sounds go to a recording device.
class UiFixture : public testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    UiFixture() : preferences(PreferenceStore::OpenInMemory().value()) {
        Preferences::Install(*preferences);
        Audio::Install(audio);
        DataFolder::Use(dataFolder.path());  // the data store's file stays out of the player's folder
        StartGame();
    }
    ~UiFixture() override {
        game.reset();
        Time::SetTimeScale(1.0f);
        Audio::Uninstall(audio);
        Preferences::Uninstall(*preferences);
    }

    /// Ends the running game, if any, and starts a new one on the same preferences.
    void StartGame() {
        game.reset();
        game = std::make_unique<UiScene>();
        Frame();
    }
    void Frame() { game->engine.Frame(kFrame); }
    /// Whole frames covering `seconds`.
    void Run(float seconds) {
        for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames) Frame();
    }

    TempFolder dataFolder;
    std::unique_ptr<PreferenceStore> preferences;
    RecordingAudioDevice audio;
    std::unique_ptr<UiScene> game;
};
