/*
 * Builds a complete small machine in memory, which the machine tests share by deriving from it.
 * The constructor sets up storage first, then the engine systems, then the scene objects and the
 * references between them. Tests place copies of templates, deliver contacts directly or let time
 * pass in fixed frames, and read the results through the pointers kept here. Start-up steps run
 * with the first frame, so a test that sets the wallet or the timer runs one frame beforehand.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>
#include <string>

#include "backend/PlayfabManager.h"
#include "machine/CameraShake.h"
#include "machine/CarValue.h"
#include "machine/CoinCollectEffect.h"
#include "machine/CoinLedger.h"
#include "machine/CoinParent.h"
#include "machine/CoinWall.h"
#include "machine/CoinWallController.h"
#include "machine/DozerMachine.h"
#include "machine/GameManager.h"
#include "machine/Mover.h"
#include "machine/VehicleSpawner.h"
#include "persistence/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/DataFolder.h"
#include "platform/physics/Collision.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Text.h"
#include "progression/LevelManager.h"
#include "support/TempFolder.h"
#include "ui/SoundManager.h"
#include "ui/ToastMessage.h"
#include "ui/UIManager.h"

/// A small machine wired like the game scene but with no cabinet: the managers, the dropper, the two
/// containers, one wall and a camera shake, with one-cylinder templates. Preferences live in memory, the data
/// file in a fresh folder.
class MachineFixture : public testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    MachineFixture() {
        auto opened = PreferenceStore::OpenInMemory();
        preferences = std::move(opened).value();
        // Storage has to be in place before any manager is created, since managers keep their
        // balances and counts there. The fixture goes on owning the store.
        Preferences::Install(*preferences);
        DataFolder::Use(dataFolder.path());
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.AddSystem(std::make_unique<TweenSystem>());

        // Must exist before the GameManager. Without it the GameManager sets no instance and asks
        // for the startup scene instead.
        GameObject* backend = scene.CreateObject("PlayfabManager");
        backend->AddComponent<PlayfabManager>();
        scene.CreateObject("Ledger")->AddComponent<CoinLedger>();

        GameObject* managers = scene.CreateObject("Managers");
        game = managers->AddComponent<GameManager>();
        ui = managers->AddComponent<UIManager>();
        levels = managers->AddComponent<LevelManager>();
        toast = managers->AddComponent<ToastMessage>();
        sound = managers->AddComponent<SoundManager>();
        ui->txt_Coins = scene.CreateObject("CoinsLabel")->AddComponent<Text>();
        ui->txt_Gems = scene.CreateObject("GemsLabel")->AddComponent<Text>();
        ui->txt_TimeForNextCoin = scene.CreateObject("RegenLabel")->AddComponent<Text>();
        toast->coinToastMessage = scene.CreateObject("CoinToastLabel")->AddComponent<Text>();

        GameObject* camera = scene.CreateObject("Camera");
        shake = camera->AddComponent<CameraShake>();

        coinContainer = scene.CreateObject("Coins");
        coinHandler = coinContainer->AddComponent<CoinParent>();
        coinHandler->shakeEffect = shake;
        coinHandler->forceDirection = {0, 0, 1};
        coinHandler->forceAmount = 2.0f;
        coinHandler->bigCoin = CoinTemplate("BigCoin", 0.45f);
        coinHandler->XPCoin = CoinTemplate("XPCoin", 0.3f);
        // The power coins only. The big coin and the XP coin have fields of their own, so looking
        // through all_Coins finds just these five tags.
        for (const char* tag : {"BlueCoin", "GreenCoin", "PinkCoin", "PurpleCoin", "RedCoin"}) {
            coinHandler->all_Coins.emplace_back(CoinTemplate(tag, 0.3f));
        }

        vehicleContainer = scene.CreateObject("Vehicles");
        vehicles = vehicleContainer->AddComponent<VehicleSpawner>();
        for (int group = 0; group < VehicleSpawner::kGroupCount; ++group) {
            GameObject* car = CoinTemplate("Car", 0.4f);
            CarValue* value = car->AddComponent<CarValue>();
            // Values rise with the group, so a payout shows which vehicle it came from: index 3 is
            // worth 40 coins and 20 points.
            value->carIndex = group;
            value->coinValue = 10 * (group + 1);
            value->xpAmount = 5 * (group + 1);
            vehicles->all_Vehicles.emplace_back(car);
        }
        const auto groups = GroupsOf(*vehicles);
        for (int group = 0; group < VehicleSpawner::kGroupCount; ++group) {
            // One vehicle in each group, with the same index in both lists, so that a pick from a
            // group can give only that vehicle.
            groups[group]->push_back(vehicles->all_Vehicles[group]);
        }

        GameObject* pusher = scene.CreateObject("Pusher");
        pusher->AddComponent<Mover>();
        // Starts switched off, so the pusher stays still unless a test starts it.
        pusher->SetActive(false);
        offer = scene.CreateObject("NeedyCoin");
        // Starts hidden, which lets tests recognise an opened offer by its active state.
        offer->SetActive(false);
        GameObject* dozerObject = scene.CreateObject("Dozer");
        dozer = dozerObject->AddComponent<DozerMachine>();
        dozer->mover = pusher;
        dozer->coin = CoinTemplate("Coin", 0.25f);
        dozer->coinParent = coinContainer;
        dozer->needyCoin = offer;

        wallObject = scene.CreateObject("Wall");
        wallObject->tag = "Wall";
        wall = wallObject->AddComponent<CoinWall>();
        wall->initialPos = {2.7f, -0.5f, 5.0f};
        wall->finalPos = {2.7f, 0.5f, 5.0f};
        wall->moveSpeed = 1.0f;
        // Hidden after its positions and speed are set. The wall bonus is recognised by this
        // object becoming active.
        wallObject->SetActive(false);
        walls = scene.CreateObject("Walls")->AddComponent<CoinWallController>();
        walls->all_CoinWalls.emplace_back(wall);

        effect = scene.CreateTemplate("CoinCollectEffect");
        effect->AddComponent<CoinCollectEffect>();
        itemEffect = scene.CreateTemplate("ItemCollectEffect");
        itemEffect->AddComponent<CoinCollectEffect>();
        // The item effect has a position of its own on the template, so a test can tell whether a
        // copy appears there or where the vehicle was.
        itemEffect->transform().SetPosition(kItemEffectSpot);

        game->dozer = dozer;
        game->vehicle = vehicles;
        game->coinWall = walls;
        game->coinHandler = coinHandler;
        // Last, like the scene: its start-up step reads the parts above.
        data = managers->AddComponent<DataManager>();
    }

    // This body runs before the members are destroyed, so the store still exists while it is being
    // uninstalled.
    ~MachineFixture() override { Preferences::Uninstall(*preferences); }

    static inline const glm::vec3 kItemEffectSpot{0.0f, 2.0f, 7.4f};

    /// A coin-shaped template with a body; `tag` names its kind.
    GameObject* CoinTemplate(const std::string& tag, float radius) {
        // The tag is used as the name too. A template serves only as a source for copies, and
        // changes to it affect copies made afterwards.
        GameObject* coin = scene.CreateTemplate(tag);
        coin->tag = tag;
        CylinderCollider* shape = coin->AddComponent<CylinderCollider>();
        shape->radius = radius;
        shape->height = 0.06f;
        coin->AddComponent<Rigidbody>()->mass = 0.01f;
        return coin;
    }

    /// A live copy of a template, on the playfield under its container.
    GameObject* Place(const GameObject& source, glm::vec3 position) {
        // Vehicles go under a separate container, so they do not count in CoinsOnPlayfield. The
        // template's own rotation is kept.
        GameObject* parent = source.CompareTag("Car") ? vehicleContainer : coinContainer;
        return Instantiate(source, position, source.transform().rotation(), parent);
    }

    static std::array<std::vector<Handle<GameObject>>*, VehicleSpawner::kGroupCount> GroupsOf(VehicleSpawner& spawner) {
        // The order ties each list to the vehicle index, so entry 0 is group 1. The array has to
        // stay as long as kGroupCount.
        return {&spawner.all_Group1Cars, &spawner.all_Group2Cars, &spawner.all_Group3Cars, &spawner.all_Group4Cars,
                &spawner.all_Group5Cars, &spawner.all_Group6Cars, &spawner.all_Group7Cars, &spawner.all_Group8Cars};
    }

    /// Delivers a collision enter from `other` to every component of `self`, as the physics step would.
    static void Touch(GameObject& self, GameObject& other) {
        Collision collision;
        // Only the other object is filled in, so a handler that reads contact points or speeds
        // finds default values. The contact goes one way: `other` is not told.
        collision.gameObject = &other;
        for (const auto& component : self.components()) ComponentEvents::CollisionEnter(*component, collision);
    }

    void Frame(float seconds = kFrame) { engine.Frame(seconds); }
    void Run(float seconds) {
        // Adding a half rounds to the nearest frame, so a quotient slightly below a whole number
        // does not lose one. A run of 1.45 seconds gives 87 frames.
        for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames) Frame();
    }
    // Counts all children of the container, including a coin that was destroyed but not yet
    // detached by a frame.
    int CoinsOnPlayfield() const { return coinContainer->transform().childCount(); }

    // Members are destroyed in reverse order, so the engine and its objects go first, while the
    // store and the folder still exist.
    TempFolder dataFolder;
    std::unique_ptr<PreferenceStore> preferences;
    Engine engine;
    // Bound to the engine's scene, so it must stay declared after the engine.
    Scene& scene = engine.scene();
    // The pointers from here on own nothing. The scene owns the objects, and a pointer must not be
    // used after a test destroys its object.
    GameManager* game = nullptr;
    UIManager* ui = nullptr;
    LevelManager* levels = nullptr;
    ToastMessage* toast = nullptr;
    SoundManager* sound = nullptr;
    DataManager* data = nullptr;
    CameraShake* shake = nullptr;
    GameObject* coinContainer = nullptr;
    CoinParent* coinHandler = nullptr;
    GameObject* vehicleContainer = nullptr;
    VehicleSpawner* vehicles = nullptr;
    GameObject* offer = nullptr;
    DozerMachine* dozer = nullptr;
    GameObject* wallObject = nullptr;
    CoinWall* wall = nullptr;
    CoinWallController* walls = nullptr;
    GameObject* effect = nullptr;
    GameObject* itemEffect = nullptr;
};
