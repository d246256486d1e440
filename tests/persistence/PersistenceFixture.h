#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "analytics/SingularManager.h"
#include "machine/MachineFixture.h"
#include "persistence/SaveManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "support/LogCapture.h"
#include "support/RecordingAnalytics.h"

/// The machine of MachineFixture with what the player data store works with: the snapshot, the background
/// music, the analytics, and a log capture. Nothing has started until the first frame, so a test can lay out
/// the preferences, the backend's values and the data file first.
class PersistenceFixture : public MachineFixture {
public:
    PersistenceFixture() {
        analytics = &engine.AddSystem(std::make_unique<RecordingAnalytics>());
        scene.CreateObject("SingularManager")->AddComponent<SingularManager>();
        backend = PlayfabManager::Instance();
        saver = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
        saver->coinParent = coinContainer;
        saver->vehicleParent = vehicleContainer;
        music = scene.CreateObject("Music")->AddComponent<AudioSource>();
        music->clip = std::make_shared<AudioClip>("music", 8000, std::vector<float>(8000 * 60, 0.1f));
        music->loop = true;
        sound->audio_BGMusic = music;
        Audio::SetMasterVolume(1.0f);
    }

    void TestBody() override {}

    std::filesystem::path DataFile() const { return dataFolder / "DozerData.dat"; }
    /// Switched on and going: before that it may stand in place, holding up the restored pile.
    bool PusherMoving() const { return dozer->mover->GetComponent<Mover>()->isActiveAndEnabled(); }
    std::vector<GameObject*> Children(const GameObject& container) const {
        std::vector<GameObject*> live;
        for (GameObject* child : container.transform().children()) {
            if (!child->isDestroyed()) live.push_back(child);
        }
        return live;
    }

    using MachineFixture::coinContainer;
    using MachineFixture::coinHandler;
    using MachineFixture::data;
    using MachineFixture::dataFolder;
    using MachineFixture::dozer;
    using MachineFixture::Frame;
    using MachineFixture::game;
    using MachineFixture::levels;
    using MachineFixture::Place;
    using MachineFixture::Run;
    using MachineFixture::ui;
    using MachineFixture::vehicleContainer;
    using MachineFixture::vehicles;

    LogCapture log;
    RecordingAnalytics* analytics = nullptr;
    PlayfabManager* backend = nullptr;
    SaveManager* saver = nullptr;
    AudioSource* music = nullptr;
};
