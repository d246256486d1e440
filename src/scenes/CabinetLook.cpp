/*
 * Gives the machine's plain collider objects their visible surfaces, then sets the light and fog.
 * Dress finds the objects by name, component or template and hands each kind to its own function,
 * which turns the collider's box or cylinder into meshes, so the drawn shape follows the physical
 * one. Extra pieces without colliders hang below the part they decorate. The scene must already
 * hold the cabinet, the templates and the main camera, because whatever is missing at that moment
 * is skipped without a message.
 */
#include "scenes/CabinetLook.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include "machine/CoinLostCollector.h"
#include "machine/CoinTags.h"
#include "machine/CoinWall.h"
#include "machine/CoinWinCollector.h"
#include "machine/Mover.h"
#include "machine/VehicleSpawner.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "scenes/MarqueeChase.h"
#include "scenes/SparklePop.h"
#include "scenes/VehicleLook.h"

namespace {

constexpr glm::vec3 kNight{0.05f, 0.04f, 0.12f};  // behind the cabinet, and the fog

// Surfaces that do not glow leave out the last two arguments, which gives a black emission.
Material Surface(glm::vec4 color, float metallic, float smoothness, glm::vec3 emission = glm::vec3(0.0f),
                 float emissionStrength = 1.0f) {
    Material material;
    material.color = color;
    material.metallic = metallic;
    material.smoothness = smoothness;
    material.emission = emission;
    material.emissionStrength = emissionStrength;
    return material;
}

// Dark and glossy, so gold stands out on it.
const Material kFloor = Surface({0.04f, 0.045f, 0.09f, 1.0f}, 0.0f, 0.8f);
const Material kCabinetBody = Surface({0.2f, 0.06f, 0.38f, 1.0f}, 0.0f, 0.6f, {0.2f, 0.05f, 0.36f}, 0.25f);
// Lit from behind its face, so it glows a little of itself.
const Material kBackPanel = Surface({0.24f, 0.08f, 0.4f, 1.0f}, 0.0f, 0.7f, {0.3f, 0.08f, 0.5f}, 0.35f);
const Material kAcrylic = Surface({0.3f, 0.55f, 1.0f, 0.38f}, 0.0f, 0.92f);
const Material kGlass = Surface({0.75f, 0.88f, 1.0f, 0.07f}, 0.0f, 0.95f);
const Material kChrome = Surface({0.92f, 0.93f, 0.96f, 1.0f}, 1.0f, 0.88f);
const Material kPusherMetal = Surface({0.36f, 0.38f, 0.44f, 1.0f}, 1.0f, 0.7f);
const Material kPusherStripe = Surface({1.0f, 0.2f, 0.38f, 1.0f}, 0.0f, 0.7f, {1.0f, 0.15f, 0.3f}, 0.8f);
const Material kWinTrough = Surface({0.9f, 0.6f, 0.15f, 1.0f}, 0.8f, 0.75f, {1.0f, 0.45f, 0.08f}, 0.25f);
const Material kGutter = Surface({0.3f, 0.04f, 0.08f, 1.0f}, 0.0f, 0.5f, {0.45f, 0.02f, 0.08f}, 0.4f);
// The walls that rise glow, unlike the fixed ones.
const Material kRisingWall = Surface({0.35f, 0.95f, 1.0f, 1.0f}, 0.0f, 0.8f, {0.2f, 0.85f, 1.0f}, 1.3f);
const Material kEdgeGlow = Surface({1.0f, 0.8f, 0.3f, 1.0f}, 0.0f, 0.6f, {1.0f, 0.65f, 0.2f}, 1.2f);
const Material kLanternFrame = Surface({0.85f, 0.62f, 0.25f, 1.0f}, 1.0f, 0.7f);
const Material kLanternGlow = Surface({1.0f, 0.85f, 0.5f, 1.0f}, 0.0f, 0.9f, {1.0f, 0.7f, 0.3f}, 2.2f);
const Material kSparkle = Surface({1.0f, 0.85f, 0.35f, 0.99f}, 0.0f, 0.5f, {1.0f, 0.75f, 0.25f}, 1.5f);
const Material kBulb = Surface({0.45f, 0.36f, 0.24f, 1.0f}, 0.0f, 0.9f);

// One value for each way DressPart can draw a part; LookOf makes the choice.
enum class Look { Hidden, Body, Floor, BackPanel, SideAcrylic, Chrome, Glass, Win, Lost, RisingWall };

// Components are asked before names, so a collector or a rising wall gets its own look whatever it
// is called. Names must match exactly, and an unlisted name falls back to the cabinet body, so
// renaming a part in the scene changes its look.
Look LookOf(const GameObject& part) {
    if (part.GetComponent<CoinWinCollector>()) return Look::Win;
    if (part.GetComponent<CoinLostCollector>()) return Look::Lost;
    if (part.GetComponent<CoinWall>()) return Look::RisingWall;
    // Built once, on the first call. The keys are views of string literals, which live as long as
    // the program.
    static const std::map<std::string_view, Look> kByName{{"Playfield", Look::Floor},
                                                          {"PusherBed", Look::Floor},
                                                          {"BackWall", Look::BackPanel},
                                                          {"LeftWall", Look::SideAcrylic},
                                                          {"RightWall", Look::SideAcrylic},
                                                          {"LeftGutterBack", Look::SideAcrylic},
                                                          {"RightGutterBack", Look::SideAcrylic},
                                                          {"LeftDivider", Look::Chrome},
                                                          {"RightDivider", Look::Chrome},
                                                          {"FrontGlass", Look::Glass},
                                                          {"Lid", Look::Hidden}};
    const auto found = kByName.find(part.name);
    return found == kByName.end() ? Look::Body : found->second;
}

// A collider's box in its object's frame.
struct Box {
    glm::vec3 low{0.0f};
    glm::vec3 high{0.0f};

    glm::vec3 center() const { return (low + high) * 0.5f; }
    glm::vec3 size() const { return high - low; }
};

// A collider centred at (0, 1, 0) with size (2, 4, 2) gives low (-1, -1, -1) and high (1, 3, 1).
// The object's own position plays no part.
Box ColliderBox(const BoxCollider& collider) {
    return {collider.center - collider.size * 0.5f, collider.center + collider.size * 0.5f};
}

// Meshes shared by every part of the same shape and place, so equal parts cost one draw call. Each mesh is
// built where the part sits in its object's frame.
class MeshCache {
public:
    // The key holds both corners and the rounding, compared exactly. Two blocks of equal size at
    // different offsets therefore get separate meshes, as they must, because the offset is built
    // into the mesh.
    std::shared_ptr<const Mesh> Block(const Box& box, float rounding) {
        // A new key starts with a null pointer, and the reference lets the code below fill that
        // entry in place.
        std::shared_ptr<const Mesh>& mesh =
            blocks[{box.low.x, box.low.y, box.low.z, box.high.x, box.high.y, box.high.z, rounding}];
        if (!mesh) {
            // The box and the rounding are captured by value, so the build does not depend on the
            // caller's variables still existing.
            mesh = MeshBuilder::BuildLater([box, rounding](MeshBuilder& builder) {
                builder.SetPose(box.center()).AddRoundedBox(box.size(), rounding, 2);
            });
        }
        return mesh;
    }

private:
    std::map<std::array<float, 7>, std::shared_ptr<const Mesh>> blocks;
};

// Adds a renderer without looking for an existing one, so an object should be painted once, and
// further surfaces go on Trim children. The renderer is returned for callers that want to change
// it, for example to turn its shadow off.
MeshRenderer* Paint(GameObject& object, std::shared_ptr<const Mesh> mesh, const Material& material) {
    MeshRenderer* renderer = object.AddComponent<MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->material = material;
    return renderer;
}

// A drawn part without a collider, in its parent's frame; the mesh says where.
GameObject* Trim(GameObject& parent, const char* name, std::shared_ptr<const Mesh> mesh, const Material& material) {
    GameObject* trim = parent.scene().CreateObject(name, &parent);
    Paint(*trim, std::move(mesh), material);
    return trim;
}

// Tinted acrylic up to a little over coin height, clear glass above it, chrome along the join and the front edge.
void DressSideWall(GameObject& wall, const Box& box, MeshCache& meshes) {
    constexpr float kAcrylicTop = 1.2f;  // world height; the playfield's top is 0
    // Turns the world height into the wall's own frame: a wall placed at y = 0.5 gets its join at
    // 0.7. Only the position is taken off, so this holds for walls that are neither turned nor
    // scaled.
    const float join = kAcrylicTop - wall.transform().position().y;
    Paint(wall, meshes.Block({box.low, {box.high.x, join, box.high.z}}, 0.02f), kAcrylic);
    Trim(wall, "Glass", meshes.Block({{box.low.x, join, box.low.z}, box.high}, 0.0f), kGlass);
    // This is half the bar's width: a wall 0.2 thick gives 0.07, so a bar 0.14 wide, narrower than
    // the wall. The rounding of 0.9 times this makes the bars almost round.
    const float rail = box.size().x * 0.35f;
    const float middle = box.center().x;
    Trim(wall, "Rail",
         meshes.Block({{middle - rail, join - rail, box.low.z}, {middle + rail, join + rail, box.high.z}}, rail * 0.9f),
         kChrome);
    // Runs up the wall's front end from its bottom to the join, where it meets the rail. Its depth
    // is twice the half-width, so its section is as deep as it is wide.
    Trim(wall, "Edge",
         meshes.Block({{middle - rail, box.low.y, box.high.z - rail * 2.0f}, {middle + rail, join, box.high.z}},
                      rail * 0.9f),
         kChrome);
}

// A frame of bulbs on the panel's front face, above the pusher's top, that chases round.
void AddMarquee(GameObject& panel, const Box& box) {
    constexpr float kBottomRow = 1.5f;  // world heights
    constexpr float kTopRow = 3.9f;
    constexpr float kPitch = 0.4f;
    GameObject* marquee = panel.scene().CreateObject("Marquee", &panel);
    marquee->AddComponent<MarqueeChase>();
    const std::shared_ptr<const Mesh> bulb =
        MeshBuilder::BuildLater([](MeshBuilder& builder) { builder.AddSphere(0.1f, 16); });
    // The row heights are world heights, but the bulbs sit in the panel's frame, so the panel's
    // own height is taken off each place below.
    const float lift = panel.transform().position().y;
    const float z = box.high.z + 0.05f;
    const float left = box.low.x + 0.25f;
    const float right = box.high.x - 0.25f;
    // Rounding down keeps the spacing at or above the pitch. A panel 6 wide leaves 5.5 between the
    // margins, so 13 steps of about 0.42; the height of 2.4 gives 6 steps, and the frame has 2 *
    // (6 + 13) = 38 bulbs. A span shorter than one pitch gives 0 steps, and its loops never reach
    // the division.
    const int across = static_cast<int>((right - left) / kPitch);
    const int up = static_cast<int>((kTopRow - kBottomRow) / kPitch);
    std::vector<glm::vec3> places;
    // Clockwise from the bottom-left corner, so the chase runs round the frame.
    for (int i = 0; i < up; ++i) places.emplace_back(left, kBottomRow + (kTopRow - kBottomRow) * i / up, z);
    // Each side begins on its corner and stops one step before the next, so no corner gets two
    // bulbs. The order in which places are added is also the order of the bulbs under the marquee.
    for (int i = 0; i < across; ++i) places.emplace_back(left + (right - left) * i / across, kTopRow, z);
    for (int i = 0; i < up; ++i) places.emplace_back(right, kTopRow - (kTopRow - kBottomRow) * i / up, z);
    for (int i = 0; i < across; ++i) places.emplace_back(right - (right - left) * i / across, kBottomRow, z);
    for (glm::vec3 place : places) {
        place.y -= lift;
        GameObject* light = Trim(*marquee, "Bulb", bulb, kBulb);
        // The bulbs are placed by their transforms, unlike the blocks, so a single sphere mesh
        // serves the whole frame.
        light->transform().SetLocalPosition(place);
        light->GetComponent<MeshRenderer>()->castShadows = false;
    }
}

// A glowing strip along the playfield's front face marks the edge coins fall from; a chrome-trimmed purple
// panel covers the face below it, over the trough.
void AddFrontEdge(GameObject& playfield, const Box& box, MeshCache& meshes) {
    constexpr float kDepth = 0.02f;
    constexpr float kGlowHeight = 0.12f;
    // The glow takes the top 0.12 of the face, and the panel and the trim both start from this
    // line downwards: with the top at 0 it lies at -0.12.
    const float glowBottom = box.high.y - kGlowHeight;
    Trim(playfield, "FrontEdge",
         meshes.Block({{box.low.x, glowBottom, box.high.z}, {box.high.x, box.high.y, box.high.z + kDepth}}, 0.008f),
         kEdgeGlow);
    // Half as deep as the strip and the trim, so both stand out in front of it.
    Trim(playfield, "FrontPanel",
         meshes.Block({{box.low.x, box.low.y, box.high.z}, {box.high.x, glowBottom, box.high.z + kDepth * 0.5f}},
                      0.005f),
         kCabinetBody);
    // Overlaps the top 0.05 of the panel; being 0.01 further forward, the chrome is what shows
    // there.
    Trim(playfield, "FrontTrim",
         meshes.Block({{box.low.x, glowBottom - 0.05f, box.high.z}, {box.high.x, glowBottom, box.high.z + kDepth}},
                      0.01f),
         kChrome);
}

// The cabinet's front below the glass, with a glowing coin-slot line.
void AddFrontPanel(GameObject& glass, const Box& box, MeshCache& meshes) {
    // The panel hangs 4 units down from the glass's lower edge, and its face lies 0.1 in front of
    // the glass.
    const float bottom = box.low.y - 4.0f;
    Trim(glass, "FrontPanel",
         meshes.Block({{box.low.x, bottom, box.low.z}, {box.high.x, box.low.y, box.high.z + 0.1f}}, 0.04f),
         kCabinetBody);
    // Starts exactly on the panel's face and stands 0.02 out from it, stopping 0.6 short of each
    // side.
    Trim(glass, "SlotLine",
         meshes.Block({{box.low.x + 0.6f, box.low.y - 0.5f, box.high.z + 0.1f},
                       {box.high.x - 0.6f, box.low.y - 0.4f, box.high.z + 0.12f}},
                      0.01f),
         kEdgeGlow);
}

void DressPart(GameObject& part, const BoxCollider& collider, MeshCache& meshes) {
    const Box box = ColliderBox(collider);
    switch (LookOf(part)) {
        case Look::Floor:
            Paint(part, meshes.Block(box, 0.03f), kFloor);
            // The playfield and the pusher's bed share the floor look, so the layer tells which of
            // them gets the glowing edge.
            if (part.layer != 0) AddFrontEdge(part, box, meshes);  // the tap-layer part reaches the front
            break;
        case Look::BackPanel:
            Paint(part, meshes.Block(box, 0.04f), kBackPanel);
            AddMarquee(part, box);
            break;
        case Look::SideAcrylic:
            DressSideWall(part, box, meshes);
            // No Paint here: the wall's box is split between acrylic and glass, and DressSideWall
            // paints the wall itself with the lower part only.
            break;
        case Look::Chrome:
            Paint(part, meshes.Block(box, 0.02f), kChrome);
            break;
        case Look::Glass:
            Paint(part, meshes.Block(box, 0.0f), kGlass);
            if (part.name == "FrontGlass") AddFrontPanel(part, box, meshes);
            break;
        case Look::Win:
            Paint(part, meshes.Block(box, 0.02f), kWinTrough);
            break;
        case Look::Lost:
            Paint(part, meshes.Block(box, 0.02f), kGutter);
            break;
        case Look::RisingWall:
            Paint(part, meshes.Block(box, 0.06f), kRisingWall);
            break;
        case Look::Hidden:
            break;  // the camera looks in through it
        case Look::Body:
            Paint(part, meshes.Block(box, 0.03f), kCabinetBody);
            break;
    }
}

void DressCabinet(GameObject& cabinet) {
    // The cache lasts for this call only; the renderers share ownership of the meshes, which
    // therefore outlive it.
    MeshCache meshes;
    std::vector<BoxCollider*> parts;
    // The colliders are gathered before the dressing starts, because dressing adds children to the
    // hierarchy being searched.
    cabinet.GetComponentsInChildren(parts, true);
    for (BoxCollider* collider : parts) DressPart(collider->gameObject(), *collider, meshes);
}

// A polished slab with a coloured stripe across its face.
void DressPusher(GameObject& pusher) {
    const BoxCollider* collider = pusher.GetComponent<BoxCollider>();
    // The shape comes from the collider, so a pusher without a box stays undrawn.
    if (!collider) return;
    MeshCache meshes;
    const Box box = ColliderBox(*collider);
    Paint(pusher, meshes.Block(box, 0.03f), kPusherMetal);
    const float height = box.size().y;
    // Covers the middle 30 percent of the front face, from 35 to 65 percent of its height, and
    // stands 0.012 out so that it does not share a plane with the metal.
    Trim(pusher, "Stripe",
         meshes.Block({{box.low.x + 0.02f, box.low.y + height * 0.35f, box.high.z},
                       {box.high.x - 0.02f, box.low.y + height * 0.65f, box.high.z + 0.012f}},
                      0.005f),
         kPusherStripe);
}

// A brass lantern with a warm glow inside, hung at the top of the back panel.
void DressLantern(GameObject& lantern) {
    // The base, the caps and the bars go into one mesh because they share a material; the glow
    // needs another material and so becomes a child of its own.
    const auto frame = MeshBuilder::BuildLater([](MeshBuilder& builder) {
        builder.SetPose({0, -0.3f, 0}).AddCylinder(0.26f, 0.07f, 0.02f, 28);
        builder.SetPose({0, 0.3f, 0}).AddCylinder(0.22f, 0.06f, 0.02f, 28);
        builder.SetPose({0, 0.39f, 0}).AddCylinder(0.12f, 0.12f, 0.04f, 20);
        builder.SetPose({0, 0.5f, 0}).AddSphere(0.06f, 12);
        constexpr int kBars = 6;
        for (int i = 0; i < kBars; ++i) {
            // Six bars stand 60 degrees apart on a circle of radius 0.19: bar 0 at (0.19, 0) in x
            // and z, bar 1 at about (0.095, 0.165).
            const float angle = glm::two_pi<float>() * static_cast<float>(i) / kBars;
            builder.SetPose({0.19f * std::cos(angle), 0.0f, 0.19f * std::sin(angle)}).AddBox({0.035f, 0.56f, 0.035f});
        }
    });
    Paint(lantern, frame, kLanternFrame);
    const auto glow =
        MeshBuilder::BuildLater([](MeshBuilder& builder) { builder.AddCylinder(0.17f, 0.54f, 0.05f, 24); });
    Trim(lantern, "Glow", glow, kLanternGlow)->GetComponent<MeshRenderer>()->castShadows = false;
}

// Gold coins and the big coin are metal with a bevelled rim; power coins glow in their colours; the experience
// coin is cyan with a star.
struct CoinLook {
    // Also the name under which DressCoins looks up the coin's template.
    const char* tag;
    Material material;
    bool star;
};

// The array size has to follow the table: one entry too many does not compile, while a size too
// large leaves an entry with a null tag for the lookup.
const std::array<CoinLook, 8> kCoinLooks{{
    {CoinTags::kCoin, Surface({1.0f, 0.77f, 0.26f, 1.0f}, 1.0f, 0.74f), false},
    {CoinTags::kBigCoin, Surface({1.0f, 0.64f, 0.16f, 1.0f}, 1.0f, 0.76f), false},
    {CoinTags::kBlueCoin, Surface({0.15f, 0.42f, 1.0f, 1.0f}, 0.3f, 0.85f, {0.1f, 0.35f, 1.0f}, 0.8f), false},
    {CoinTags::kGreenCoin, Surface({0.15f, 0.95f, 0.3f, 1.0f}, 0.3f, 0.85f, {0.1f, 0.85f, 0.2f}, 0.7f), false},
    {CoinTags::kRedCoin, Surface({1.0f, 0.15f, 0.12f, 1.0f}, 0.3f, 0.85f, {1.0f, 0.1f, 0.08f}, 0.8f), false},
    {CoinTags::kPinkCoin, Surface({1.0f, 0.42f, 0.78f, 1.0f}, 0.3f, 0.85f, {1.0f, 0.3f, 0.7f}, 0.7f), false},
    {CoinTags::kPurpleCoin, Surface({0.62f, 0.26f, 1.0f, 1.0f}, 0.3f, 0.85f, {0.55f, 0.2f, 1.0f}, 0.8f), false},
    {CoinTags::kXPCoin, Surface({0.2f, 0.92f, 1.0f, 1.0f}, 0.2f, 0.85f, {0.1f, 0.75f, 0.9f}, 0.6f), true},
}};

std::shared_ptr<const Mesh> CoinMesh(float radius, float thickness, bool star) {
    return MeshBuilder::BuildLater([radius, thickness, star](MeshBuilder& builder) {
        builder.AddCoin(radius, thickness, 24);
        if (!star) return;
        // The field lies 12 percent of the thickness below the rim: a coin 0.2 thick has its field
        // at 0.1 - 0.024 = 0.076 from the middle.
        const float face = thickness * 0.5f - thickness * 0.12f;  // the coin's recessed field
        builder.SetColor({1.0f, 1.0f, 1.0f}, 0.0f);
        // Both faces get a star, so it shows whichever way the coin lands.
        for (const float side : {-1.0f, 1.0f}) {
            builder.SetPose({0, side * face, 0}).AddStar(radius * 0.5f, radius * 0.22f, thickness * 0.2f);
        }
    });
}

void DressCoins(Scene& scene) {
    // Coins of the same radius, height and star setting share a mesh and differ only in material.
    std::map<std::tuple<float, float, bool>, std::shared_ptr<const Mesh>> meshes;
    for (const CoinLook& look : kCoinLooks) {
        GameObject* coin = scene.FindTemplate(look.tag);
        const CylinderCollider* shape = coin ? coin->GetComponent<CylinderCollider>() : nullptr;
        // A missing template, or one without a cylinder to take the size from, is passed over and
        // the other coins are still dressed.
        if (!shape) continue;
        std::shared_ptr<const Mesh>& mesh = meshes[{shape->radius, shape->height, look.star}];
        if (!mesh) mesh = CoinMesh(shape->radius, shape->height, look.star);
        Paint(*coin, mesh, look.material);
    }
}

void DressVehicles(const Scene& scene) {
    const VehicleSpawner* spawner = scene.FindObjectOfType<VehicleSpawner>();
    if (!spawner) return;
    VehicleLook look;
    for (int group = 0; group < VehicleSpawner::kGroupCount; ++group) {
        int model = 0;
        // The spawner numbers its groups from 1 and the look from 0, so group 0 here reads
        // Group(1).
        for (const Handle<GameObject>& vehicle : spawner->Group(group + 1)) {
            // The model number goes up only for vehicles that exist, so an empty handle leaves no
            // gap in the numbering.
            if (GameObject* object = vehicle.Get()) look.Dress(*object, group, model++);
        }
    }
}

// A gold star that pops and fades where a payout happens, turned to face the camera.
void DressCollectEffect(Scene& scene, const char* name, float radius) {
    GameObject* effect = scene.FindTemplate(name);
    const Camera* camera = Camera::main();
    // The star's direction comes from the main camera, so without one the effect gets no star.
    if (!effect || !camera) return;
    GameObject* sparkle = scene.CreateTemplate("Sparkle", effect);
    // This quaternion turns the star's y axis, the one its flat face looks along, to point back
    // against the camera's view. A camera looking along (0, 0, -1) gives a star facing (0, 0, 1).
    // It is worked out once, so a camera that turns later is not followed.
    sparkle->transform().SetLocalRotation(glm::quat(glm::vec3(0, 1, 0), -camera->transform().forward()));
    const auto star = MeshBuilder::BuildLater(
        [radius](MeshBuilder& builder) { builder.AddStar(radius, radius * 0.4f, radius * 0.05f, 8); });
    Paint(*sparkle, star, kSparkle)->castShadows = false;
    sparkle->AddComponent<SparklePop>();
}

// A warm key light from above the front, a cool fill, fog deepening towards the back.
void LightTheScene(Scene& scene) {
    RenderSettings& environment = RenderSettings::current();
    // The settings are shared, so they go back to their defaults first; otherwise values from an
    // earlier scene would remain in the fields not set below.
    environment = RenderSettings{};
    environment.ambientSky = {0.42f, 0.46f, 0.66f};
    environment.ambientGround = {0.12f, 0.09f, 0.16f};
    environment.fogColor = kNight;
    environment.fogStart = 16.0f;
    environment.fogEnd = 34.0f;

    GameObject* key = scene.CreateObject("Key Light");
    key->transform().SetEulerAngles({58.0f, 10.0f, 0.0f});
    Light* light = key->AddComponent<Light>();
    light->color = {1.0f, 0.9f, 0.75f};
    light->intensity = 1.5f;
    light->shadowStrength = 0.7f;
    light->shadowDistance = 26.0f;
    // The same colour as the fog, so distant parts fade into the background without a visible
    // edge.
    if (Camera* camera = Camera::main()) camera->backgroundColor = glm::vec4(kNight, 1.0f);
}

}  // namespace

void CabinetLook::Dress(Scene& scene) {
    if (GameObject* cabinet = scene.Find("Cabinet")) DressCabinet(*cabinet);
    // The pusher waits inactive until the machine's contents are in place.
    for (GameObject* root : scene.rootObjects()) {
        // DressPusher creates child objects only, so the list of roots does not change while it is
        // being walked.
        if (root->GetComponent<Mover>()) DressPusher(*root);
    }
    if (GameObject* lantern = scene.Find("Lantern")) DressLantern(*lantern);
    DressCoins(scene);
    DressVehicles(scene);
    DressCollectEffect(scene, "CoinCollectEffect", 0.35f);
    // Twice the radius of the coin effect's star, so an item payout shows larger than a coin's.
    DressCollectEffect(scene, "ItemCollectEffect", 0.7f);
    LightTheScene(scene);
}
