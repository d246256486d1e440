/*
 * Fills a scene with a lit, fixed-camera coin cabinet made from a few shared meshes. Build first
 * resets the render settings and places camera and light, then sets up the static parts, then
 * makes hidden-role coin templates that serve two uses: the bed copies the gold one at once, and
 * the rain receives the whole list. The interface comes after the rain because it is handed a
 * reference to it. Positions rest on the floor's top being y = 0, with the back of the cabinet
 * towards negative z.
 */
#include "scenes/DemoScene.h"

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "scenes/CoinRain.h"
#include "scenes/DemoHud.h"

namespace {

// Radius and thickness feed both the coin mesh and its collider, so the drawn coin and the
// physical one stay the same size.
constexpr float kCoinRadius = 0.25f;
constexpr float kCoinThickness = 0.07f;
// Walls, back panel and pusher are placed from this size. The bulb row, the coin bed, the rain
// area and the car use plain numbers, so they must be adjusted by hand when it changes.
constexpr glm::vec3 kFloorSize{6.0f, 0.4f, 9.0f};

// Box, panel and rail have unit length along the axes that get stretched, so the scale passed to
// Solid reads as a size. The panel's 0.08 rounding stretches too: at a width of 6.4 it spans about
// 0.51 sideways.
struct Meshes {
    std::shared_ptr<const Mesh> box = MeshBuilder().AddBox({1, 1, 1}).Build();
    std::shared_ptr<const Mesh> panel = MeshBuilder().AddRoundedBox({1, 1, 1}, 0.08f).Build();
    std::shared_ptr<const Mesh> coin = MeshBuilder().AddCoin(kCoinRadius, kCoinThickness).Build();
    std::shared_ptr<const Mesh> bulb = MeshBuilder().AddSphere(0.12f, 16).Build();
    std::shared_ptr<const Mesh> rail = MeshBuilder().AddCylinder(0.05f, 1.0f, 0.0f, 12).Build();
    std::shared_ptr<const Mesh> car = ToyCar();

    // Body and cabin take the material colour; tyres, hubs and windows keep their own.
    static std::shared_ptr<const Mesh> ToyCar() {
        MeshBuilder builder;
        builder.SetColor({1, 1, 1}, 1.0f).SetPose({0, 0.22f, 0}).AddRoundedBox({0.6f, 0.26f, 1.1f}, 0.1f);
        builder.SetPose({0, 0.42f, -0.08f}).AddRoundedBox({0.5f, 0.22f, 0.6f}, 0.08f);
        builder.SetColor({0.55f, 0.8f, 1.0f}, 0.0f).SetPose({0, 0.43f, 0.23f}).AddBox({0.44f, 0.14f, 0.02f});
        builder.SetPose({0, 0.43f, -0.39f}).AddBox({0.44f, 0.14f, 0.02f});
        for (const float x : {-0.27f, 0.27f}) {
            builder.SetPose({x, 0.43f, -0.08f}).AddBox({0.02f, 0.14f, 0.48f});
            for (const float z : {-0.33f, 0.33f}) {
                const glm::quat sideways = EulerDegrees({0, 0, 90});
                // The tyre's centre height equals its radius, 0.13, so the wheels touch y = 0 and
                // the car can be placed at floor height.
                builder.SetColor({0.08f, 0.08f, 0.09f}, 0.0f).SetPose({x, 0.13f, z}, sideways).AddCylinder(0.13f, 0.12f, 0.03f, 20);
                // Pushes the hub out to x = 0.324, where its outer face at 0.334 stands just proud
                // of the tyre's side at 0.33. Level with the tyre it would be hidden inside.
                builder.SetColor({0.85f, 0.85f, 0.9f}, 0.0f).SetPose({x * 1.2f, 0.13f, z}, sideways).AddCylinder(0.06f, 0.02f, 0.0f, 12);
            }
        }
        return builder.Build();
    }
};

Material Gold() {
    Material material;
    material.color = {1.0f, 0.76f, 0.22f, 1.0f};
    material.metallic = 1.0f;
    material.smoothness = 0.78f;
    return material;
}

Material PowerCoin(glm::vec3 color) {
    Material material;
    material.color = glm::vec4(color, 1.0f);
    material.metallic = 0.35f;
    material.smoothness = 0.8f;
    // The coin emits its own colour, so its hue still shows where little light reaches it.
    material.emission = color;
    material.emissionStrength = 0.6f;
    return material;
}

// Adds no Rigidbody, so the object is scenery that physics does not move. The collider is a box
// whatever the mesh, so pass true only for meshes that fill a unit cube; the rail, bulb and car do
// not.
GameObject* Solid(Scene& scene, const char* name, const std::shared_ptr<const Mesh>& mesh, glm::vec3 position,
                  glm::vec3 size, const Material& material, bool collides) {
    GameObject* object = scene.CreateObject(name);
    object->transform().SetPosition(position);
    object->transform().SetLocalScale(size);
    MeshRenderer* renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->material = material;
    if (collides) object->AddComponent<BoxCollider>();  // unit box, scaled with the object
    return object;
}

GameObject* CoinTemplate(Scene& scene, const char* name, const std::shared_ptr<const Mesh>& mesh,
                         const Material& material) {
    GameObject* coin = scene.CreateTemplate(name);
    MeshRenderer* renderer = coin->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->material = material;
    CylinderCollider* shape = coin->AddComponent<CylinderCollider>();
    shape->radius = kCoinRadius;
    shape->height = kCoinThickness;
    shape->friction = 0.6f;
    Rigidbody* body = coin->AddComponent<Rigidbody>();
    body->mass = 0.01f;
    // A coin is thin for its speed. Falling 4.5 units under Earth gravity it reaches about 9.4
    // units a second, or 0.19 a step at 50 steps a second, more than twice its thickness, so
    // checking only end positions could miss a contact.
    body->continuousCollision = true;
    body->linearDamping = 0.1f;
    body->angularDamping = 0.3f;
    return coin;
}

void BuildCabinet(Scene& scene, const Meshes& meshes) {
    Material floor;
    floor.color = {0.08f, 0.09f, 0.16f, 1.0f};
    floor.smoothness = 0.72f;
    // Lowered by half its thickness, which puts the top surface at y = 0.
    Solid(scene, "Floor", meshes.box, {0, -kFloorSize.y * 0.5f, 0}, kFloorSize, floor, true);

    Material acrylic;
    acrylic.color = {0.35f, 0.6f, 1.0f, 0.3f};
    acrylic.smoothness = 0.9f;
    Material chrome;
    chrome.color = {0.9f, 0.92f, 0.95f, 1.0f};
    chrome.metallic = 1.0f;
    chrome.smoothness = 0.85f;
    for (const float side : {-1.0f, 1.0f}) {
        // Gives x = 3.08 either side; with a wall 0.12 thick the inner face is at 3.02, just
        // outside the floor's edge at 3.
        const float x = side * (kFloorSize.x * 0.5f + 0.08f);
        Solid(scene, "SideWall", meshes.box, {x, 0.6f, 0}, {0.12f, 1.2f, kFloorSize.z}, acrylic, true);
        GameObject* edge = Solid(scene, "WallEdge", meshes.rail, {x, 1.2f, 0}, {1.0f, kFloorSize.z, 1.0f}, chrome, false);
        // The rail is modelled upright and stretched to the floor's depth along y, so this quarter
        // turn lays it along the wall's top edge.
        edge->transform().SetRotation(EulerDegrees({90, 0, 0}));
    }

    Material backPanel;
    backPanel.color = {0.22f, 0.08f, 0.35f, 1.0f};
    backPanel.smoothness = 0.6f;
    // The panel's middle, at z = -4.7; being 0.3 deep, its front face is at -4.55, close behind
    // the floor's edge.
    const float backZ = -kFloorSize.z * 0.5f - 0.2f;
    Solid(scene, "BackPanel", meshes.panel, {0, 1.2f, backZ}, {kFloorSize.x + 0.4f, 2.8f, 0.3f}, backPanel, true);
    for (int i = 0; i < 9; ++i) {
        Material bulb;
        const bool lit = i % 2 == 0;
        bulb.color = {1.0f, 0.85f, 0.5f, 1.0f};
        bulb.emission = lit ? glm::vec3(1.0f, 0.75f, 0.35f) : glm::vec3(0.15f, 0.1f, 0.05f);
        bulb.emissionStrength = 1.5f;
        // Nine bulbs run from x = -2.6 to 2.6, alternately bright and dim, starting and ending
        // bright. At z = -4.5 with radius 0.12 they sit partly sunk in the panel.
        Solid(scene, "Bulb", meshes.bulb, {-2.6f + 0.65f * static_cast<float>(i), 2.3f, backZ + 0.2f}, {1, 1, 1}, bulb,
              false);
    }

    Material pusher;
    pusher.color = {0.62f, 0.64f, 0.7f, 1.0f};
    pusher.metallic = 1.0f;
    pusher.smoothness = 0.55f;
    // Stands on the floor and reaches from z = -4.5 to -2.5. It is 0.1 narrower than the floor,
    // which keeps it clear of the walls.
    Solid(scene, "Pusher", meshes.box, {0, 0.3f, backZ + 1.2f}, {kFloorSize.x - 0.1f, 0.6f, 2.0f}, pusher, true);
    Material stripe;
    stripe.color = {0.9f, 0.15f, 0.3f, 1.0f};
    stripe.emission = {0.6f, 0.05f, 0.15f};
    // Its back touches the pusher's front face at z = -2.5. It is a separate object, so anything
    // that moves the pusher must move the stripe too.
    Solid(scene, "PusherStripe", meshes.box, {0, 0.42f, backZ + 2.21f}, {kFloorSize.x - 0.1f, 0.12f, 0.02f}, stripe,
          false);
}

void BuildLights(Scene& scene) {
    RenderSettings& environment = RenderSettings::current();
    // The settings are shared, so they go back to their defaults first; otherwise values left by
    // an earlier scene would survive in the fields not set below.
    environment = RenderSettings{};
    environment.ambientSky = {0.45f, 0.5f, 0.68f};
    environment.ambientGround = {0.12f, 0.1f, 0.16f};
    // Same colour as the camera's background, so distant objects fade into it without a visible
    // edge.
    environment.fogColor = {0.07f, 0.06f, 0.16f};
    environment.fogStart = 12.0f;
    environment.fogEnd = 26.0f;

    GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetPosition({0.0f, 8.6f, 8.2f});
    // Faces the back panel, looking down: from height 8.6 a 49-degree tilt meets the floor about
    // 7.5 units ahead, near z = 0.7.
    cameraObject->transform().SetEulerAngles({49.0f, 180.0f, 0.0f});
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 50.0f;
    camera->backgroundColor = {0.07f, 0.06f, 0.16f, 1.0f};

    GameObject* sun = scene.CreateObject("Key Light");
    sun->transform().SetEulerAngles({58.0f, 160.0f, 0.0f});
    Light* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.9f, 0.75f};
    light->intensity = 2.0f;
    light->shadowDistance = 18.0f;
}

}  // namespace

void DemoScene::Build(Scene& scene) {
    const Meshes meshes;
    BuildLights(scene);
    BuildCabinet(scene, meshes);

    GameObject* gold = CoinTemplate(scene, "Coin", meshes.coin, Gold());
    std::vector<Handle<GameObject>> templates{gold};
    const glm::vec3 powerColors[] = {{0.1f, 0.35f, 1.0f}, {0.1f, 0.9f, 0.25f}, {1.0f, 0.12f, 0.1f},
                                     {1.0f, 0.35f, 0.75f}, {0.6f, 0.2f, 1.0f}};
    for (const glm::vec3 color : powerColors) templates.emplace_back(CoinTemplate(scene, "PowerCoin", meshes.coin, PowerCoin(color)));

    // A settled bed in front of the pusher, then a shower from above.
    for (int i = 0; i < 36; ++i) {
        // Layers are 0.08 apart and coins 0.07 thick, so coins of different layers start without
        // touching, whatever their random places. The lowest starts 0.005 above the floor.
        const glm::vec3 position{Random::Range(-2.6f, 2.6f), 0.04f + 0.08f * static_cast<float>(i % 3),
                                 Random::Range(-1.9f, 3.8f)};
        Instantiate(*gold, position, EulerDegrees({0.0f, Random::Range(0.0f, 360.0f), 0.0f}));
    }
    GameObject* rain = scene.CreateObject("CoinRain");
    CoinRain* coinRain = rain->AddComponent<CoinRain>();
    coinRain->templates = templates;
    coinRain->commonShare = 0.7f;
    // Inside the walls, above their 1.2 height and in front of the pusher, so coins start clear of
    // the cabinet.
    coinRain->areaMin = {-2.4f, 2.5f, -1.5f};
    coinRain->areaMax = {2.4f, 4.5f, 3.0f};
    DemoHud::Build(scene, *coinRain);

    Material red;
    red.color = {0.95f, 0.12f, 0.1f, 1.0f};
    red.smoothness = 0.65f;
    GameObject* car = Solid(scene, "ToyCar", meshes.car, {1.4f, 0.0f, 2.6f}, {1, 1, 1}, red, false);
    car->transform().SetEulerAngles({0.0f, 35.0f, 0.0f});
}
