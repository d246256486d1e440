/*
 * Checks that what the player sees in the cabinet matches what the physics uses, and that the
 * lights and effects move as they should. The fixture builds the real game scene without drawing
 * it, and one frame takes it from the start-up scene into the game. Most checks compare the bounds
 * of a mesh with those of its collider in the object's own space; others read materials, render
 * small portraits in memory or step frames and compare the state before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScenes.h"
#include "machine/CoinTags.h"
#include "machine/VehicleSpawner.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/device/DataFolder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConvexHullCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshPortrait.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/TweenSystem.h"
#include "scenes/MarqueeChase.h"
#include "scenes/SparklePop.h"
#include "support/TempFolder.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Bounds {
    // Starts inside out, so the first point or mesh added replaces both ends; a box that received
    // nothing contains no sensible range.
    glm::vec3 low{1e9f};
    glm::vec3 high{-1e9f};

    void Add(const Mesh& mesh) {
        low = glm::min(low, mesh.boundsMin());
        high = glm::max(high, mesh.boundsMax());
    }
    // The slack widens this box on every side, so rounding differences up to that size do not
    // count as sticking out.
    bool Contains(const Bounds& other, float slack) const {
        return glm::all(glm::lessThanEqual(low - slack, other.low)) &&
               glm::all(glm::greaterThanEqual(high + slack, other.high));
    }
};

// A box centred at 1 with size 2 runs from 0 to 2 on that axis, in the object's own space like the
// mesh bounds it is compared with.
Bounds BoxOf(const BoxCollider& box) { return {box.center - box.size * 0.5f, box.center + box.size * 0.5f}; }

// The game scene as the app builds it, headless: the look is there whether or not anything draws it.
class CabinetLookTest : public testing::Test {
protected:
    CabinetLookTest() : preferences(PreferenceStore::OpenInMemory().value()) {
        Preferences::Install(*preferences);
        DataFolder::Use(dataFolder.path());
        Screen::SetSize(540, 960);
        // The systems are added before the scenes start, so the objects find physics and tweens
        // running from their first frame.
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.AddSystem(std::make_unique<TweenSystem>());  // the HUD and the toasts run on it, as in the game
        GameSceneOptions options;
        options.coinCount = 20;
        StartGameScenes(engine, options, built);
        engine.Frame(kFrame);  // the start-up scene opens the game scene
    }

    Scene& scene() { return engine.scene(); }

    TempFolder dataFolder;
    std::unique_ptr<PreferenceStore> preferences;
    GameSceneObjects built;
    // Declared last and so destroyed first, while the preference store and the data folder still
    // exist.
    Engine engine;
};

TEST_F(CabinetLookTest, EveryCabinetPartIsDrawnOverItsWholeCollider) {
    std::vector<BoxCollider*> parts;
    scene().Find("Cabinet")->GetComponentsInChildren(parts, true);
    // Keeps the loop from passing merely because it found nothing to check.
    ASSERT_GT(parts.size(), 10u);
    for (const BoxCollider* part : parts) {
        const GameObject& object = part->gameObject();
        if (object.name == "Lid") continue;  // the camera looks in through it
        SCOPED_TRACE(object.name);
        // Drawn parts of a wall sit on it or on children at its own origin (acrylic below, glass above).
        Bounds drawn;
        const MeshRenderer* own = object.GetComponent<MeshRenderer>();
        ASSERT_NE(own, nullptr);
        drawn.Add(*own->mesh);
        for (const GameObject* child : object.transform().children()) {
            const MeshRenderer* renderer = child->GetComponent<MeshRenderer>();
            // Mesh bounds are in the child's own space and no offset is added here, so only a
            // child at its parent's origin can be measured together with it.
            if (renderer && child->transform().localPosition() == glm::vec3(0.0f)) drawn.Add(*renderer->mesh);
        }
        const Bounds collider = BoxOf(*part);
        EXPECT_TRUE(drawn.Contains(collider, 1e-3f)) << "a part of the collider is not drawn";
        Bounds mesh;
        mesh.Add(*own->mesh);
        // Only the part's own mesh must stay inside. The children may reach beyond the collider,
        // as the glass above a wall does, and count only towards covering it.
        EXPECT_TRUE(collider.Contains(mesh, 1e-3f)) << "the drawn part sticks out of the collider";
    }
}

TEST_F(CabinetLookTest, CoinTemplatesAreDrawnAtTheirCollidersSize) {
    for (const char* tag : {CoinTags::kCoin, CoinTags::kBigCoin, CoinTags::kBlueCoin, CoinTags::kGreenCoin,
                            CoinTags::kRedCoin, CoinTags::kPinkCoin, CoinTags::kPurpleCoin, CoinTags::kXPCoin}) {
        SCOPED_TRACE(tag);
        const GameObject* coin = scene().FindTemplate(tag);
        ASSERT_NE(coin, nullptr);
        const CylinderCollider* shape = coin->GetComponent<CylinderCollider>();
        const MeshRenderer* renderer = coin->GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        // The coin lies flat, its axis along y, so x and z span the diameter and y the thickness.
        const glm::vec3 size = renderer->mesh->boundsMax() - renderer->mesh->boundsMin();
        EXPECT_NEAR(size.x, shape->radius * 2.0f, 1e-3f);
        EXPECT_NEAR(size.z, shape->radius * 2.0f, 1e-3f);
        EXPECT_NEAR(size.y, shape->height, 1e-3f);
        // The tag is a plain character pointer, so it is compared as a string; otherwise the
        // addresses would be compared instead of the text. What remains after the three exclusions
        // are the five coloured coins.
        const bool power = tag != std::string(CoinTags::kCoin) && tag != std::string(CoinTags::kBigCoin) &&
                           tag != std::string(CoinTags::kXPCoin);
        EXPECT_EQ(renderer->material.emission != glm::vec3(0.0f), power || tag == std::string(CoinTags::kXPCoin))
            << "power and experience coins glow; gold ones shine by their metal";
        // Full metal belongs to the ordinary and the big coin alone. The experience coin is the
        // odd one: not a power coin, yet it glows and is not fully metallic.
        EXPECT_EQ(renderer->material.metallic == 1.0f, !power && tag != std::string(CoinTags::kXPCoin));
    }
}

TEST_F(CabinetLookTest, VehiclesFillTheirHullsAndTheRarestGroupsLookApart) {
    const VehicleSpawner* spawner = scene().FindObjectOfType<VehicleSpawner>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_EQ(spawner->all_Vehicles.size(), 41u);
    for (const Handle<GameObject>& vehicle : spawner->all_Vehicles) {
        SCOPED_TRACE(vehicle->name);
        Bounds hull;
        for (const glm::vec3& point : vehicle->GetComponent<ConvexHullCollider>()->points) {
            hull.low = glm::min(hull.low, point);
            hull.high = glm::max(hull.high, point);
        }
        const MeshRenderer* renderer = vehicle->GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        Bounds mesh;
        mesh.Add(*renderer->mesh);
        EXPECT_TRUE(hull.Contains(mesh, 0.01f)) << "the toy sticks out of its hull";
        const glm::vec3 filled = (mesh.high - mesh.low) / (hull.high - hull.low);
        // The ratio is taken for each axis and the smallest must pass, so a toy of the right
        // length but only half its hull's height fails.
        EXPECT_GT(glm::min(filled.x, glm::min(filled.y, filled.z)), 0.9f) << "the toy is smaller than its hull";
    }
    const Material commonest = spawner->all_Group1Cars.front()->GetComponent<MeshRenderer>()->material;
    const Material gold = spawner->all_Group7Cars.front()->GetComponent<MeshRenderer>()->material;
    EXPECT_EQ(gold.metallic, 1.0f);
    EXPECT_LT(commonest.metallic, 0.5f);
    EXPECT_NE(spawner->all_Group8Cars.front()->GetComponent<MeshRenderer>()->mesh,
              spawner->all_Group1Cars.front()->GetComponent<MeshRenderer>()->mesh)
        << "the rainbow group has its own striped mesh";
}

// The share of a toy's length that its roof covers: the part within the top tenth of its height.
float RoofShare(const Mesh& mesh) {
    const float height = mesh.boundsMax().y - mesh.boundsMin().y;
    float front = -1e9f, back = 1e9f;
    for (const MeshVertex& vertex : mesh.vertices()) {
        // For a toy 10 units high whose top is at 10, vertices below 9 are skipped. The highest
        // vertex always passes, so front and back receive real values. Only the outermost two
        // count, so a gap between two high points is included in the roof.
        if (vertex.position.y < mesh.boundsMax().y - height * 0.1f) continue;
        front = std::max(front, vertex.position.z);
        back = std::min(back, vertex.position.z);
    }
    return (front - back) / (mesh.boundsMax().z - mesh.boundsMin().z);
}

// Where a picture of the toy from the side is covered.
std::vector<bool> SideSilhouette(const GameObject& vehicle) {
    const MeshRenderer& look = *vehicle.GetComponent<MeshRenderer>();
    PortraitView view;
    view.size = {160, 80};
    // A quarter turn about the vertical axis lays the toy's length across the wide side of the
    // picture.
    view.turn = EulerDegrees({0.0f, 90.0f, 0.0f});
    const std::unique_ptr<Texture2D> picture = MeshPortrait::Render(*look.mesh, look.material, view);
    std::vector<bool> covered;
    // Each pixel has four bytes with its opacity last, so the walk starts at index 3 and steps by
    // 4. A pixel counts as covered from about half opacity, which settles soft edges one way or
    // the other.
    for (std::size_t i = 3; i < picture->pixels().size(); i += 4) covered.push_back(picture->pixels()[i] > 127);
    return covered;
}

TEST_F(CabinetLookTest, ACarATruckAndABusOfOneGroupStandApart) {
    const VehicleSpawner* spawner = scene().FindObjectOfType<VehicleSpawner>();
    for (const int group : {1, 8}) {
        SCOPED_TRACE(group);
        const auto& models = spawner->Group(group);
        ASSERT_GE(models.size(), 3u);
        // Models cycle through a car, a bus and a truck.
        const GameObject& car = *models[0].Get();
        const GameObject& bus = *models[1].Get();
        const GameObject& truck = *models[2].Get();
        EXPECT_GT(RoofShare(*bus.GetComponent<MeshRenderer>()->mesh), 0.7f) << "a bus is roofed nearly end to end";
        EXPECT_LT(RoofShare(*car.GetComponent<MeshRenderer>()->mesh), 0.5f);
        EXPECT_LT(RoofShare(*truck.GetComponent<MeshRenderer>()->mesh), 0.5f);
        const std::array<std::vector<bool>, 3> sides{SideSilhouette(car), SideSilhouette(bus), SideSilhouette(truck)};
        // Starting b after a visits each pair once: car and bus, car and truck, bus and truck.
        for (std::size_t a = 0; a < sides.size(); ++a) {
            for (std::size_t b = a + 1; b < sides.size(); ++b) {
                std::size_t differ = 0;
                for (std::size_t i = 0; i < sides[a].size(); ++i) differ += sides[a][i] != sides[b][i];
                // The pictures have 160 by 80 pixels, 12800 in all, so two outlines must differ in
                // more than 800 of them.
                EXPECT_GT(differ, sides[a].size() / 16) << "the side views of models " << a << " and " << b;
            }
        }
    }
}

TEST_F(CabinetLookTest, OneKeyLightCastsShadows) {
    const Light* light = Light::main();
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->castShadows);
    // The forward direction has length 1, so a y below -0.5 means the light points more than 30
    // degrees below the horizontal.
    EXPECT_LT(light->transform().forward().y, -0.5f) << "it shines down onto the playfield";
}

TEST_F(CabinetLookTest, MarqueeBulbsChaseRoundOnRealTime) {
    GameObject* marquee = scene().Find("Marquee");
    ASSERT_NE(marquee, nullptr);
    const MarqueeChase* chase = marquee->GetComponent<MarqueeChase>();
    const auto lit = [&] {
        std::vector<int> on;
        for (int i = 0; i < marquee->transform().childCount(); ++i) {
            // A bulb counts as lit only when its emission equals the chase's lit colour exactly.
            // Indices are gathered in rising order, so the first entry is the lowest lit bulb.
            if (marquee->transform().GetChild(i)->GetComponent<MeshRenderer>()->material.emission == chase->litEmission)
                on.push_back(i);
        }
        return on;
    };
    engine.Frame(kFrame);
    const std::vector<int> before = lit();
    ASSERT_FALSE(before.empty());
    // With a spacing of 3 and bulb 1 lit first, the others would have to be 4, 7 and so on.
    for (const int i : before) EXPECT_EQ((i - before.front()) % chase->spacing, 0) << "every spacing-th bulb";
    Time::SetTimeScale(0.0f);  // a paused game: the cabinet's lights run on
    // One frame more than a step, so the pattern is certain to have moved on by the time it is
    // read.
    for (float t = 0.0f; t < chase->stepSeconds + kFrame; t += kFrame) engine.Frame(kFrame);
    Time::SetTimeScale(1.0f);
    const std::vector<int> after = lit();
    ASSERT_FALSE(after.empty());
    EXPECT_NE(after.front(), before.front()) << "the pattern stepped on";
}

TEST_F(CabinetLookTest, APayoutSparkleGrowsFadesAndHides) {
    const GameObject* effect = scene().FindTemplate("CoinCollectEffect");
    ASSERT_NE(effect, nullptr);
    // Works on a copy, as the game does with templates, so the template itself keeps its scale and
    // colour.
    GameObject* copy = scene().Instantiate(*effect, glm::vec3(0.0f, -1.4f, 7.0f), effect->transform().rotation());
    SparklePop* pop = copy->GetComponentInChildren<SparklePop>();
    ASSERT_NE(pop, nullptr);
    MeshRenderer* renderer = pop->gameObject().GetComponent<MeshRenderer>();
    // The first values are read after one frame, once the effect has begun, and serve as the
    // baseline for growth and fading.
    engine.Frame(kFrame);
    const float firstScale = pop->transform().localScale().x;
    const float firstAlpha = renderer->material.color.a;
    for (float t = 0.0f; t < pop->duration * 0.5f; t += kFrame) engine.Frame(kFrame);
    EXPECT_GT(pop->transform().localScale().x, firstScale);
    EXPECT_LT(renderer->material.color.a, firstAlpha);
    EXPECT_TRUE(renderer->enabled());
    // Together with the half already run this makes one and a half durations, well past the end of
    // the effect.
    for (float t = 0.0f; t < pop->duration; t += kFrame) engine.Frame(kFrame);
    EXPECT_FALSE(renderer->enabled()) << "nothing left on screen once it has faded";
}

}  // namespace
