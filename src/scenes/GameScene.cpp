#include "scenes/GameScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "backend/CurrencySyncer.h"
#include "machine/AutoRotate.h"
#include "machine/CameraShake.h"
#include "machine/CarValue.h"
#include "machine/Coin.h"
#include "machine/CoinCollectEffect.h"
#include "machine/CoinLedger.h"
#include "machine/CoinLostCollector.h"
#include "machine/CoinParent.h"
#include "machine/CoinTags.h"
#include "machine/CoinWall.h"
#include "machine/CoinWallController.h"
#include "machine/CoinWinCollector.h"
#include "machine/DozerMachine.h"
#include "machine/GameManager.h"
#include "machine/Mover.h"
#include "machine/VehicleSpawner.h"
#include "persistence/DataManager.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveRetrier.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConvexHullCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "progression/GiftController.h"
#include "progression/LevelManager.h"
#include "scenes/CabinetLook.h"
#include "scenes/CollectionScenery.h"
#include "scenes/EconomyScenery.h"
#include "scenes/FortuneWheelScenery.h"
#include "scenes/GameHud.h"
#include "scenes/GameSound.h"
#include "scenes/LevelScenery.h"
#include "scenes/TutorialScenery.h"
#include "scenes/VehicleModels.h"
#include "ui/SoundManager.h"
#include "ui/ToastMessage.h"
#include "ui/UIManager.h"

// The cabinet, in world units (x across, z toward the player, y up; the playfield's top is y = 0):
//   playfield     x -2.6..2.6, z -6..6.6, its tap-layer part from z -2.2 on (the front edge is z = 6.6)
//   pusher        a 5.16 x 0.6 x 7.2 block sliding in z under the back wall, front edge between 1.6 and 4.6; its
//                 back end stays under the wall, so nothing can fall in behind it
//   back wall     front face at z = -2.5, from just above the pusher to the lid: coins on the pusher are
//                 scraped off in front of it as it retracts
//   side walls    fixed from the back to z = 4.2; from there to the front the sides are open over the gutters,
//                 and the rising walls close them
//   win trough    along the front edge, 1.5 below the playfield, z 6.6..7.4
//   gutters       x 2.6..3.4 on each side, 1.5 below the playfield, z 4.2..7.4
//   lid           y = 8.5; front glass at z = 7.4; outer walls at |x| = 3.4
namespace {

constexpr float kHalfWidth = 2.6f;
constexpr float kFieldBack = -6.0f;
constexpr float kFrontEdge = 6.6f;
constexpr float kTapAreaBack = -2.2f;
constexpr float kPitBottom = -1.5f;  // floor of the trough and the gutters
constexpr float kLid = 8.5f;
constexpr float kGlass = 7.4f;
constexpr float kOuterHalfWidth = 3.4f;
constexpr float kWallThickness = 0.2f;
constexpr float kGutterStart = 4.2f;  // z where the open sides begin
constexpr float kBackWallFace = -2.5f;

constexpr float kPusherHeight = 0.6f;
constexpr float kPusherDepth = 7.2f;
constexpr float kPusherClearance = 0.005f;
constexpr float kPusherRestZ = -2.0f;  // pos2: front edge at 1.6
// A stroke of six coin widths, reaching three fifths of the way to the front edge, at almost two coin widths a
// second: a shorter or slower stroke leaves the pile creeping and sheds more of it into the gutters.
constexpr float kPusherForwardZ = 1.0f;  // pos1: front edge at 4.6
constexpr float kPusherSpeed = 0.3f;     // one leg in 3.3 s: 0.9 units/s
constexpr double kFirstRunPhase = 1.0;   // at pos1

constexpr float kRaisedWallHeight = 0.9f;

// Pair friction 0.5 and restitution 0.1 between coins and with the cabinet (the engine multiplies the two);
// the playfield is polished, so coins slide on it with 0.3.
constexpr float kFriction = 0.7071f;
constexpr float kRestitution = 0.3162f;
constexpr float kPlayfieldFriction = 0.42f;

struct CoinKind {
    const char* tag;
    float radius;
    float height;
    float mass;
};

constexpr CoinKind kNormalCoin{CoinTags::kCoin, 0.25f, 0.06f, 0.01f};
constexpr CoinKind kBigCoin{CoinTags::kBigCoin, 0.45f, 0.1f, 0.04f};
constexpr CoinKind kXPCoin{CoinTags::kXPCoin, 0.3f, 0.07f, 0.014f};
// In the order the snapshot relies on.
constexpr std::array<CoinKind, 5> kPowerCoins{{{CoinTags::kBlueCoin, 0.3f, 0.07f, 0.014f},
                                               {CoinTags::kGreenCoin, 0.3f, 0.07f, 0.014f},
                                               {CoinTags::kPinkCoin, 0.3f, 0.07f, 0.014f},
                                               {CoinTags::kPurpleCoin, 0.3f, 0.07f, 0.014f},
                                               {CoinTags::kRedCoin, 0.3f, 0.07f, 0.014f}}};

// Rarity groups 1..8: how many models each holds, and what a vehicle of the group pays. Rarer pays more.
struct VehicleGroup {
    int models;
    int coinValue;
    int xpAmount;
    float scale;
};

constexpr std::array<VehicleGroup, VehicleSpawner::kGroupCount> kVehicleGroups{{{8, 5, 4, 0.9f},
                                                                                {7, 8, 6, 0.95f},
                                                                                {6, 12, 9, 1.0f},
                                                                                {5, 18, 13, 1.05f},
                                                                                {5, 25, 18, 1.1f},
                                                                                {4, 35, 25, 1.15f},
                                                                                {3, 50, 35, 1.2f},
                                                                                {3, 80, 55, 1.3f}}};

GameObject* StaticBox(Scene& scene, GameObject* parent, const char* name, glm::vec3 min, glm::vec3 max,
                      const char* tag = CoinTags::kWall, int layer = 0) {
    GameObject* box = scene.CreateObject(name, parent);
    box->tag = tag;
    box->layer = layer;
    box->transform().SetPosition((min + max) * 0.5f);
    BoxCollider* collider = box->AddComponent<BoxCollider>();
    collider->size = max - min;
    collider->friction = kFriction;
    collider->restitution = kRestitution;
    return box;
}

Rigidbody* AddBody(GameObject& object, float mass) {
    Rigidbody* body = object.AddComponent<Rigidbody>();
    body->mass = mass;
    // Coins fall from up to 7 units: fast and thin, so their motion is swept.
    body->continuousCollision = true;
    return body;
}

GameObject* CoinTemplate(Scene& scene, const CoinKind& kind) {
    GameObject* coin = scene.CreateTemplate(kind.tag);
    coin->tag = kind.tag;
    CylinderCollider* shape = coin->AddComponent<CylinderCollider>();
    shape->radius = kind.radius;
    shape->height = kind.height;
    shape->friction = kFriction;
    shape->restitution = kRestitution;
    AddBody(*coin, kind.mass);
    return coin;
}

// A low body with a cabin on top, as one convex hull.
std::vector<glm::vec3> VehicleHull(const VehicleModels::Shape& shape, float scale) {
    const float halfLength = shape.length * scale * 0.5f;
    const float halfWidth = shape.width * scale * 0.5f;
    const float bodyTop = shape.height * scale * 0.55f;
    const float roof = shape.height * scale;
    const float cabinHalf = halfLength * shape.cabin;
    const float roofHalfWidth = halfWidth * 0.8f;
    std::vector<glm::vec3> points;
    for (const float x : {-halfWidth, halfWidth}) {
        for (const float z : {-halfLength, halfLength}) {
            points.emplace_back(x, 0.0f, z);
            points.emplace_back(x, bodyTop, z);
        }
    }
    for (const float x : {-roofHalfWidth, roofHalfWidth}) {
        for (const float z : {-cabinHalf, cabinHalf}) points.emplace_back(x, roof, z);
    }
    // Centred on its middle height so it turns about its body.
    for (glm::vec3& point : points) point.y -= roof * 0.5f;
    return points;
}

GameObject* VehicleTemplate(Scene& scene, int carIndex, int group, int model) {
    const VehicleGroup& values = kVehicleGroups[static_cast<std::size_t>(group)];
    const VehicleModels::Shape& shape = VehicleModels::ShapeOf(model);
    GameObject* car = scene.CreateTemplate("Vehicle" + std::to_string(carIndex));
    car->tag = CoinTags::kCar;
    ConvexHullCollider* hull = car->AddComponent<ConvexHullCollider>();
    hull->points = VehicleHull(shape, values.scale);
    hull->friction = kFriction;
    hull->restitution = 0.2f;
    Rigidbody* body = AddBody(*car, 0.06f * values.scale * values.scale);
    body->linearDamping = 0.05f;
    body->angularDamping = 0.2f;
    CarValue* value = car->AddComponent<CarValue>();
    value->carIndex = carIndex;
    // Models of one group differ a little, the last of a group pays the most.
    value->coinValue = values.coinValue + model;
    value->xpAmount = values.xpAmount + model;
    return car;
}

void BuildCabinet(Scene& scene, GameObject* cabinet) {
    const float h = kHalfWidth;
    const float t = kWallThickness;
    // The playfield: solid down to the pits, so nothing can slip under it.
    GameObject* playfield = StaticBox(scene, cabinet, "Playfield", {-h, kPitBottom, kTapAreaBack}, {h, 0, kFrontEdge},
                                      "Untagged", GameScene::kTapLayer);
    playfield->GetComponent<BoxCollider>()->friction = kPlayfieldFriction;
    StaticBox(scene, cabinet, "PusherBed", {-h, kPitBottom, kFieldBack}, {h, 0, kTapAreaBack}, "Untagged");
    StaticBox(scene, cabinet, "BackWall", {-h, kPusherHeight + 0.03f, kBackWallFace - t}, {h, kLid, kBackWallFace});
    StaticBox(scene, cabinet, "RearWall", {-kOuterHalfWidth - t, kPitBottom - 0.1f, kFieldBack - t},
              {kOuterHalfWidth + t, kLid, kFieldBack});
    for (const float side : {-1.0f, 1.0f}) {
        const bool left = side < 0;
        const auto X = [side](float a, float b) {
            return std::array<float, 2>{std::min(side * a, side * b), std::max(side * a, side * b)};
        };
        const auto inner = X(h, h + t);
        StaticBox(scene, cabinet, left ? "LeftWall" : "RightWall", {inner[0], kPitBottom, kFieldBack},
                  {inner[1], kLid, kGutterStart});
        const auto gutterBack = X(h + t, kOuterHalfWidth);
        StaticBox(scene, cabinet, left ? "LeftGutterBack" : "RightGutterBack",
                  {gutterBack[0], kPitBottom - 0.1f, kGutterStart - t}, {gutterBack[1], kLid, kGutterStart});
        const auto outer = X(kOuterHalfWidth, kOuterHalfWidth + t);
        StaticBox(scene, cabinet, left ? "LeftOuterWall" : "RightOuterWall",
                  {outer[0], kPitBottom - 0.1f, kFieldBack - t}, {outer[1], kLid, kGlass + t});
        // Keeps the trough and a gutter apart at the front corners, so a coin there lands in one of them.
        const auto divider = X(h, h + 0.05f);
        StaticBox(scene, cabinet, left ? "LeftDivider" : "RightDivider", {divider[0], kPitBottom, kFrontEdge},
                  {divider[1], -0.2f, kGlass});
        const auto gutter = X(h, kOuterHalfWidth);
        GameObject* lost =
            StaticBox(scene, cabinet, left ? "LeftGutter" : "RightGutter", {gutter[0], kPitBottom - 0.1f, kGutterStart},
                      {gutter[1], kPitBottom, kGlass}, "Untagged");
        lost->AddComponent<CoinLostCollector>();
    }
    StaticBox(scene, cabinet, "FrontGlass", {-kOuterHalfWidth - t, kPitBottom - 0.1f, kGlass},
              {kOuterHalfWidth + t, kLid, kGlass + t});
    StaticBox(scene, cabinet, "Lid", {-kOuterHalfWidth - t, kLid, kFieldBack - t},
              {kOuterHalfWidth + t, kLid + t, kGlass + t});
}

GameObject* BuildPusher(Scene& scene) {
    GameObject* pusher = scene.CreateObject("Pusher");
    pusher->layer = GameScene::kTapLayer;
    const float y = kPusherClearance + kPusherHeight * 0.5f;
    BoxCollider* block = pusher->AddComponent<BoxCollider>();
    block->size = {kHalfWidth * 2.0f - 0.04f, kPusherHeight, kPusherDepth};
    block->friction = kFriction;
    Rigidbody* body = pusher->AddComponent<Rigidbody>();
    body->isKinematic = true;
    Mover* mover = pusher->AddComponent<Mover>();
    mover->pos1 = {0, y, kPusherForwardZ};
    mover->pos2 = {0, y, kPusherRestZ};
    mover->speed = kPusherSpeed;
    // A fresh machine's stroke starts at the front, so most of the bed poured in lands on the deck and the first
    // strokes do not shove it over the edge before the player's first tap.
    mover->SetPhase(kFirstRunPhase);
    // Switched on by the data store once the machine's contents are in place.
    pusher->SetActive(false);
    return pusher;
}

CoinWallController* BuildRisingWalls(Scene& scene, GameObject* cabinet) {
    GameObject* walls = scene.CreateObject("CoinWalls", cabinet);
    CoinWallController* controller = walls->AddComponent<CoinWallController>();
    const float length = kFrontEdge - kGutterStart;
    for (const float side : {-1.0f, 1.0f}) {
        GameObject* wall = scene.CreateObject(side < 0 ? "LeftCoinWall" : "RightCoinWall", walls);
        wall->tag = CoinTags::kWall;
        const float x = side * (kHalfWidth + kWallThickness * 0.5f);
        const float z = kGutterStart + length * 0.5f;
        BoxCollider* box = wall->AddComponent<BoxCollider>();
        box->size = {kWallThickness, kRaisedWallHeight, length};
        box->friction = kFriction;
        wall->AddComponent<Rigidbody>()->isKinematic = true;
        CoinWall* coinWall = wall->AddComponent<CoinWall>();
        coinWall->finalPos = {x, kRaisedWallHeight * 0.5f, z};
        coinWall->initialPos = {x, -kRaisedWallHeight * 0.5f - 0.05f, z};
        coinWall->moveSpeed = 1.2f;
        wall->transform().SetPosition(coinWall->initialPos);
        wall->SetActive(false);
        controller->all_CoinWalls.emplace_back(coinWall);
    }
    return controller;
}

// Flat coins scattered in layers over the playfield and the pusher, as an attendant would pour them in: no
// two of a layer overlap, so the bed falls a little way and settles without jolts.
void PlaceCoinBed(Scene& scene, const GameObject& coin, GameObject* container, int count) {
    constexpr float kSpacing = 0.52f;  // a coin's width and a little
    constexpr glm::vec2 kAreaMin{-2.3f, -2.2f};
    constexpr glm::vec2 kAreaMax{2.3f, 5.6f};  // two coin widths behind the edge: a fresh bed does not spill
    constexpr int kTriesPerLayer = 3000;
    std::vector<glm::vec2> layer;
    for (int placed = 0, level = 0; placed < count; ++level) {
        layer.clear();
        for (int tries = 0; tries < kTriesPerLayer && placed < count; ++tries) {
            const glm::vec2 spot{Random::Range(kAreaMin.x, kAreaMax.x), Random::Range(kAreaMin.y, kAreaMax.y)};
            const bool free = std::none_of(layer.begin(), layer.end(), [spot](glm::vec2 other) {
                return glm::dot(spot - other, spot - other) < kSpacing * kSpacing;
            });
            if (!free) continue;
            layer.push_back(spot);
            const glm::vec3 at{spot.x, 1.0f + 0.1f * static_cast<float>(level), spot.y};
            CoinLedger::RecordCreated(*scene.Instantiate(coin, at, coin.transform().rotation(), container));
            ++placed;
        }
    }
}

}  // namespace

GameSceneObjects GameScene::Build(Scene& scene, const GameSceneOptions& options) {
    GameSceneObjects built;
    scene.CreateObject("CoinLedger")->AddComponent<CoinLedger>();

    GameObject* managers = scene.CreateObject("Managers");
    GameManager* game = managers->AddComponent<GameManager>();
    game->coins = options.openingBalance;
    UIManager* ui = managers->AddComponent<UIManager>();
    LevelManager* levels = managers->AddComponent<LevelManager>();
    GiftController* gifts = managers->AddComponent<GiftController>();
    managers->AddComponent<ToastMessage>();
    managers->AddComponent<SoundManager>();
    managers->AddComponent<CurrencySyncer>()->updateFreq = options.coinSyncSeconds;

    GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetPosition({0, 11.0f, 12.0f});
    cameraObject->transform().SetEulerAngles({48.0f, 180.0f, 0.0f});
    cameraObject->AddComponent<Camera>()->fieldOfView = 52.0f;
    CameraShake* shake = cameraObject->AddComponent<CameraShake>();
    built.camera = cameraObject;

    GameObject* cabinet = scene.CreateObject("Cabinet");
    BuildCabinet(scene, cabinet);
    GameObject* trough = StaticBox(scene, cabinet, "WinTrough", {-kHalfWidth, kPitBottom - 0.1f, kFrontEdge},
                                   {kHalfWidth, kPitBottom, kGlass}, "Untagged");
    CoinWinCollector* win = trough->AddComponent<CoinWinCollector>();
    GameObject* coinEffect = scene.CreateTemplate("CoinCollectEffect");
    coinEffect->AddComponent<CoinCollectEffect>();
    GameObject* itemEffect = scene.CreateTemplate("ItemCollectEffect");
    itemEffect->transform().SetPosition({0, 2.5f, kFrontEdge + 0.4f});
    itemEffect->AddComponent<CoinCollectEffect>();
    win->coinCollectEffect = coinEffect;
    win->itemCollectEffect = itemEffect;
    CoinWallController* walls = BuildRisingWalls(scene, cabinet);

    GameObject* lantern = scene.CreateObject("Lantern", cabinet);
    lantern->transform().SetPosition({0, kLid - 0.6f, kBackWallFace + 0.3f});
    lantern->AddComponent<AutoRotate>();

    GameObject* pusher = BuildPusher(scene);
    built.pusher = pusher;

    GameObject* coin = CoinTemplate(scene, kNormalCoin);
    coin->AddComponent<Coin>();
    GameObject* coinContainer = scene.CreateObject("Coins");
    CoinParent* coinHandler = coinContainer->AddComponent<CoinParent>();
    coinHandler->shakeEffect = shake;
    coinHandler->forceDirection = glm::normalize(glm::vec3(0.0f, 0.4f, 1.0f));
    coinHandler->forceAmount = 1.2f;
    coinHandler->bigCoin = CoinTemplate(scene, kBigCoin);
    coinHandler->XPCoin = CoinTemplate(scene, kXPCoin);
    for (const CoinKind& kind : kPowerCoins) coinHandler->all_Coins.emplace_back(CoinTemplate(scene, kind));
    built.coinContainer = coinContainer;

    GameObject* vehicleContainer = scene.CreateObject("Vehicles");
    VehicleSpawner* vehicles = vehicleContainer->AddComponent<VehicleSpawner>();
    std::array<std::vector<Handle<GameObject>>*, VehicleSpawner::kGroupCount> groups{
        &vehicles->all_Group1Cars, &vehicles->all_Group2Cars, &vehicles->all_Group3Cars, &vehicles->all_Group4Cars,
        &vehicles->all_Group5Cars, &vehicles->all_Group6Cars, &vehicles->all_Group7Cars, &vehicles->all_Group8Cars};
    int carIndex = 0;
    for (int group = 0; group < VehicleSpawner::kGroupCount; ++group) {
        for (int model = 0; model < kVehicleGroups[static_cast<std::size_t>(group)].models; ++model, ++carIndex) {
            GameObject* car = VehicleTemplate(scene, carIndex, group, model);
            vehicles->all_Vehicles.emplace_back(car);
            groups[static_cast<std::size_t>(group)]->emplace_back(car);
        }
    }
    built.vehicleContainer = vehicleContainer;

    GameObject* dozerObject = scene.CreateObject("DozerMachine");
    DozerMachine* dozer = dozerObject->AddComponent<DozerMachine>();
    dozer->mover = pusher;
    dozer->platform = Physics::LayerBit(kTapLayer);
    dozer->coin = coin;
    dozer->coinParent = coinContainer;

    game->dozer = dozer;
    game->vehicle = vehicles;
    game->coinWall = walls;
    game->coinHandler = coinHandler;
    LevelScenery::Build(scene, *levels, *ui, *gifts);
    EconomyScenery::Build(scene, *ui, *dozer);
    // Its start-up step reads everything above.
    managers->AddComponent<DataManager>();
    SaveManager* snapshot = managers->AddComponent<SaveManager>();
    snapshot->coinParent = coinContainer;
    snapshot->vehicleParent = vehicleContainer;
    managers->AddComponent<SaveRetrier>();

    CabinetLook::Dress(scene);
    PlaceCoinBed(scene, *coin, coinContainer, options.coinCount >= 0 ? options.coinCount : kDefaultBedCoins);
    // After the bed, whose coins settle without a clink.
    GameSound::Build(scene, *coin);
    FortuneWheelScenery::Build(scene, *ui);
    GameHud::Build(scene, options.documents);
    CollectionScenery::Build(scene, *ui, *gifts);
    TutorialScenery::Build(scene);
    return built;
}

bool GameScene::InsideCabinet(glm::vec3 position) {
    return std::abs(position.x) < kOuterHalfWidth && position.y > kPitBottom - 0.1f && position.y < kLid &&
           position.z > kFieldBack && position.z < kGlass;
}

bool GameScene::BelowPlayfield(glm::vec3 position) {
    return std::abs(position.x) < kHalfWidth && position.z > kFieldBack && position.z < kFrontEdge &&
           position.y < -0.1f;
}
