#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

// Counts the collision enters its object hears of, by the other object's name. The list is shared so a test
// can still read it after the recorder's object is gone.
class ContactRecorder final : public ComponentT<ContactRecorder> {
public:
    std::shared_ptr<std::vector<std::string>> heard = std::make_shared<std::vector<std::string>>();
    bool destroyOtherOnContact = false;
    const std::vector<std::string>& others() const { return *heard; }
    void OnCollisionEnter(const Collision& collision) override {
        heard->push_back(collision.gameObject->name);
        if (destroyOtherOnContact) Destroy(collision.gameObject);
    }
};

class PhysicsTest : public testing::Test {
protected:
    PhysicsTest() { world = &engine.AddSystem(std::make_unique<PhysicsWorld>()); }

    GameObject* Floor(int layer = 0) {
        GameObject* floor = scene.CreateObject("floor");
        floor->layer = layer;
        floor->transform().SetPosition({0, -0.25f, 0});
        floor->AddComponent<BoxCollider>()->size = {10, 0.5f, 10};
        return floor;
    }

    GameObject* Coin(const char* name, glm::vec3 position) {
        GameObject* coin = scene.CreateObject(name);
        coin->transform().SetPosition(position);
        CylinderCollider* shape = coin->AddComponent<CylinderCollider>();
        shape->radius = 0.25f;
        shape->height = 0.06f;
        Rigidbody* body = coin->AddComponent<Rigidbody>();
        body->mass = 0.01f;
        body->continuousCollision = true;
        return coin;
    }

    void Run(float seconds) {
        for (int frames = static_cast<int>(seconds * 60.0f + 0.5f); frames > 0; --frames) engine.Frame(1.0f / 60.0f);
    }

    Engine engine;
    Scene& scene = engine.scene();
    PhysicsWorld* world = nullptr;
};

TEST_F(PhysicsTest, CoinFallsAndRestsFlatOnTheFloor) {
    Floor();
    GameObject* coin = Coin("coin", {0, 5, 0});
    Run(6.0f);
    EXPECT_NEAR(coin->transform().position().y, 0.03f, 0.01f) << "neither sinking nor floating";
    EXPECT_NEAR(glm::dot(coin->transform().up(), glm::vec3(0, 1, 0)), 1.0f, 1e-3f);
    EXPECT_TRUE(coin->GetComponent<Rigidbody>()->IsSleeping());
}

// A body rests once it stays where it lies, not merely once it is slow: a coin on ice set gliding slower than its
// sleeping speed (0.08 m/s) is not frozen mid-glide.
struct SlowGlide {
    const char* name;
    glm::vec3 velocity;  // m/s
};

class SlowGlides : public PhysicsTest, public testing::WithParamInterface<SlowGlide> {};

TEST_P(SlowGlides, AreNotFrozenHalfwayByRest) {
    Floor()->GetComponent<BoxCollider>()->friction = 0.0f;
    GameObject* coin = Coin("coin", {0, 0.03f, 0});
    coin->GetComponent<CylinderCollider>()->friction = 0.0f;
    Run(0.5f);  // it lands and settles on the ice
    Rigidbody* body = coin->GetComponent<Rigidbody>();
    body->SetVelocity(GetParam().velocity);
    const glm::vec3 start = coin->transform().position();
    // Within the time Bullet's own sleeping lets a lone body keep moving below its sleeping speeds (2 s).
    constexpr float kSeconds = 1.5f;
    Run(kSeconds);

    EXPECT_FALSE(body->IsSleeping());
    const glm::vec3 expected = GetParam().velocity * kSeconds;
    EXPECT_NEAR(coin->transform().position().x - start.x, expected.x, 0.01f);
    EXPECT_NEAR(coin->transform().position().z - start.z, expected.z, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(BelowSleepingSpeed, SlowGlides,
                         testing::Values(SlowGlide{"Glide", {0.05f, 0, 0}}, SlowGlide{"Creep", {0, 0, 0.02f}}),
                         [](const testing::TestParamInfo<SlowGlide>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RestingCoinWakesWhenSomethingMovingHitsIt) {
    Floor();
    GameObject* resting = Coin("resting", {0, 0.03f, 0});
    GameObject* kept = Coin("kept awake", {-2, 0.03f, 0});
    Run(3.0f);
    ASSERT_TRUE(resting->GetComponent<Rigidbody>()->IsSleeping());
    kept->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
    Run(1.5f);
    EXPECT_GT(resting->transform().position().x, 0.05f) << "knocked along, not a fixed post";
}

TEST_F(PhysicsTest, CoinRestingOnARemovedCoinFalls) {
    Floor();
    GameObject* below = Coin("below", {0, 0.03f, 0});
    GameObject* above = Coin("above", {0, 0.09f, 0});
    Run(3.0f);
    ASSERT_TRUE(above->GetComponent<Rigidbody>()->IsSleeping());
    Destroy(below);
    Run(1.0f);
    EXPECT_NEAR(above->transform().position().y, 0.03f, 0.01f) << "it must not hang in the air";
}

TEST_F(PhysicsTest, RestingCoinReportsOneEnterToEveryComponentOfBothObjects) {
    GameObject* floor = Floor();
    ContactRecorder* floorEars = floor->AddComponent<ContactRecorder>();
    GameObject* coin = Coin("coin", {0, 1, 0});
    ContactRecorder* first = coin->AddComponent<ContactRecorder>();
    ContactRecorder* second = coin->AddComponent<ContactRecorder>();
    Run(10.0f);
    EXPECT_EQ(first->others(), std::vector<std::string>{"floor"});
    EXPECT_EQ(second->others(), std::vector<std::string>{"floor"});
    EXPECT_EQ(floorEars->others(), std::vector<std::string>{"coin"});
}

TEST_F(PhysicsTest, ObjectRemovedBeforeItsContactCausesNone) {
    GameObject* floor = Floor();
    ContactRecorder* floorEars = floor->AddComponent<ContactRecorder>();
    GameObject* coin = Coin("coin", {0, 0.2f, 0});
    Run(1.0f / 60.0f);  // the body joins the world
    Destroy(coin);
    Run(1.0f);
    EXPECT_TRUE(floorEars->others().empty());
}

TEST_F(PhysicsTest, HandlerRemovingTheOtherStopsItsFurtherContacts) {
    // Two coins land on the collector in the same step; the older object (the collector) hears first.
    GameObject* trough = Floor();
    ContactRecorder* collector = trough->AddComponent<ContactRecorder>();
    collector->destroyOtherOnContact = true;
    GameObject* a = Coin("a", {-1, 0.1f, 0});
    const auto aHeard = a->AddComponent<ContactRecorder>()->heard;
    Coin("b", {1, 0.1f, 0});
    Run(2.0f);
    EXPECT_EQ(collector->others(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(aHeard->empty()) << "a removed object hears nothing more, not even the pair's other half";
}

TEST_F(PhysicsTest, CollectorRemovingSeveralFastCoinsInOneStep) {
    // Coins that reach the collector fast leave swept contacts behind them in the step; removing one coin and
    // then the next in the same step must not reach through the first one's contacts.
    GameObject* trough = Floor();
    ContactRecorder* collector = trough->AddComponent<ContactRecorder>();
    collector->destroyOtherOnContact = true;
    constexpr int kCoins = 20;
    for (int i = 0; i < kCoins; ++i) {
        GameObject* coin =
            Coin("coin", {-4.5f + 0.6f * static_cast<float>(i % 15), 0.032f, 0.6f * static_cast<float>(i / 15)});
        coin->GetComponent<Rigidbody>()->SetVelocity({0, -12.0f, 0});
    }
    Run(1.0f);
    EXPECT_EQ(collector->others().size(), static_cast<std::size_t>(kCoins));
}

TEST_F(PhysicsTest, RaycastHitsOnlyTheMaskedLayer) {
    Floor(3);
    GameObject* blocker = scene.CreateObject("blocker");
    blocker->layer = 5;
    blocker->transform().SetPosition({0, 2, 0});
    blocker->AddComponent<BoxCollider>();
    const Ray down{{0, 10, 0}, {0, -1, 0}};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down, hit, 100.0f, Physics::LayerBit(3)));
    EXPECT_EQ(hit.gameObject->name, "floor");
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(down, hit, 100.0f, Physics::kAllLayers));
    EXPECT_EQ(hit.gameObject->name, "blocker");
    EXPECT_FALSE(Physics::Raycast(down, hit, 5.0f, Physics::LayerBit(3))) << "beyond the maximum distance";
    EXPECT_FALSE(Physics::Raycast(down, hit, 100.0f, Physics::LayerBit(7)));
}

TEST_F(PhysicsTest, CompoundBodyRestsOnItsPartsAndRaycastNamesThePartHit) {
    // A toy-vehicle-like body: a chassis with a cab on top, as child objects under one Rigidbody.
    Floor();
    GameObject* car = scene.CreateObject("car");
    car->transform().SetPosition({0, 1, 0});
    car->AddComponent<Rigidbody>()->mass = 0.2f;
    GameObject* chassis = scene.CreateObject("chassis", car);
    chassis->AddComponent<BoxCollider>()->size = {1.0f, 0.2f, 0.5f};
    GameObject* cab = scene.CreateObject("cab", car);
    cab->transform().SetLocalPosition({0, 0.2f, 0});
    cab->AddComponent<BoxCollider>()->size = {0.5f, 0.2f, 0.4f};
    Run(3.0f);
    EXPECT_NEAR(car->transform().position().y, 0.1f, 0.01f) << "resting on the chassis, not the cab";
    EXPECT_EQ(world->stats().bodies, 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{0, 5, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.gameObject, cab);
    EXPECT_EQ(hit.rigidbody, car->GetComponent<Rigidbody>());
    ASSERT_TRUE(Physics::Raycast({{0.4f, 5, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.gameObject, chassis);
}

TEST_F(PhysicsTest, TwoCompoundBodiesMeetingOnSeveralPartsReportOneEnter) {
    // Each pair of parts keeps its own contacts, but the two objects start touching once.
    Floor();
    const auto Block = [this](const char* name, float x) {
        GameObject* block = scene.CreateObject(name);
        block->transform().SetPosition({x, 0.3f, 0});
        block->AddComponent<Rigidbody>()->mass = 0.2f;
        for (const float z : {-0.3f, 0.3f}) {
            GameObject* part = scene.CreateObject("part", block);
            part->transform().SetLocalPosition({0, 0, z});
            part->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        }
        return block;
    };
    GameObject* left = Block("left", -1.0f);
    ContactRecorder* leftEars = left->AddComponent<ContactRecorder>();
    Block("right", 1.0f);
    Run(0.5f);
    left->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
    Run(1.0f);
    EXPECT_EQ(std::count(leftEars->others().begin(), leftEars->others().end(), "right"), 1);
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOther) {
    Floor(2);
    GameObject* coin = Coin("coin", {0, 1, 0});
    coin->layer = 4;
    world->IgnoreLayerCollision(2, 4);
    Run(1.0f);
    EXPECT_LT(coin->transform().position().y, -1.0f);
}

struct ForceCase {
    ForceMode mode;
    float expectedSpeed;  // after one step, for 1 kg and an input of 6
    const char* name;
};

class AddForceModes : public PhysicsTest, public testing::WithParamInterface<ForceCase> {};

TEST_P(AddForceModes, ChangeVelocityAsDocumented) {
    GameObject* box = scene.CreateObject("box");
    box->AddComponent<BoxCollider>();
    Rigidbody* body = box->AddComponent<Rigidbody>();
    body->useGravity = false;
    Run(1.0f / 60.0f);
    body->AddForce({6, 0, 0}, GetParam().mode);
    Run(1.0f / 60.0f);
    EXPECT_NEAR(body->velocity().x, GetParam().expectedSpeed, 1e-4f);
    Run(0.5f);
    EXPECT_NEAR(body->velocity().x, GetParam().expectedSpeed, 1e-4f) << "a force lasts one step only";
}

INSTANTIATE_TEST_SUITE_P(Modes, AddForceModes,
                         testing::Values(ForceCase{ForceMode::Force, 6.0f / 60.0f, "Force"},
                                         ForceCase{ForceMode::Acceleration, 6.0f / 60.0f, "Acceleration"},
                                         ForceCase{ForceMode::Impulse, 6.0f, "Impulse"},
                                         ForceCase{ForceMode::VelocityChange, 6.0f, "VelocityChange"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TimeScaleZeroFreezesTheSimulation) {
    Floor();
    GameObject* coin = Coin("coin", {0, 3, 0});
    Run(0.2f);
    const glm::vec3 before = coin->transform().position();
    Time::SetTimeScale(0.0f);
    Run(1.0f);
    EXPECT_EQ(coin->transform().position(), before);
    Time::SetTimeScale(1.0f);
    Run(0.2f);
    EXPECT_LT(coin->transform().position().y, before.y);
}

TEST_F(PhysicsTest, StackOfCoinsStandsStill) {
    // Coins one on another, each resting on the one below through friction held at the centre of their contact:
    // none creeps sideways or sinks.
    Floor();
    std::vector<GameObject*> stack;
    constexpr int kCoins = 6;
    for (int i = 0; i < kCoins; ++i) stack.push_back(Coin("coin", {0, 0.03f + 0.06f * static_cast<float>(i), 0}));
    Run(5.0f);
    for (int i = 0; i < kCoins; ++i) {
        const glm::vec3 at = stack[static_cast<std::size_t>(i)]->transform().position();
        EXPECT_NEAR(at.y, 0.03f + 0.06f * static_cast<float>(i), 0.006f) << "coin " << i;
        EXPECT_LT(glm::length(glm::vec2(at.x, at.z)), 0.005f) << "coin " << i;
    }
    EXPECT_TRUE(stack.back()->GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(PhysicsTest, CoinStoodOnItsRimFallsFlat) {
    // A coin's rim is round: it cannot balance on it, as a coin with a sharp edge could.
    Floor();
    GameObject* coin = Coin("coin", {0, 0.26f, 0});
    coin->transform().SetRotation(glm::angleAxis(glm::radians(89.0f), glm::vec3(1, 0, 0)));
    Run(4.0f);
    EXPECT_GT(std::fabs(coin->transform().up().y), 0.99f);
    EXPECT_NEAR(coin->transform().position().y, 0.03f, 0.005f);
}

struct SlopeCase {
    float degrees;
    bool slides;
    const char* name;
};

class CoinOnASlope : public PhysicsTest, public testing::WithParamInterface<SlopeCase> {};

TEST_P(CoinOnASlope, FrictionHoldsBelowItsAngleAndGivesWayAbove) {
    // Friction 0.5 holds up to a slope of 26.6 degrees.
    GameObject* slope = scene.CreateObject("slope");
    slope->transform().SetRotation(glm::angleAxis(glm::radians(GetParam().degrees), glm::vec3(0, 0, 1)));
    BoxCollider* box = slope->AddComponent<BoxCollider>();
    box->size = {20, 0.5f, 4};
    box->friction = 1.0f;
    const glm::vec3 up = slope->transform().up();
    GameObject* coin = Coin("coin", up * (0.25f + 0.03f));
    coin->transform().SetRotation(slope->transform().rotation());
    Run(0.5f);
    const glm::vec3 start = coin->transform().position();
    Run(1.5f);
    const float moved = glm::length(coin->transform().position() - start);
    if (GetParam().slides) {
        EXPECT_GT(moved, 0.5f);
    } else {
        EXPECT_LT(moved, 0.005f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, CoinOnASlope,
                         testing::Values(SlopeCase{10.0f, false, "Ten"}, SlopeCase{22.0f, false, "TwentyTwo"},
                                         SlopeCase{32.0f, true, "ThirtyTwo"}, SlopeCase{45.0f, true, "FortyFive"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LeanCase {
    float degrees;  // from upright
    bool holds;
    const char* name;
};

class CoinLeaningOnAWall : public PhysicsTest, public testing::WithParamInterface<LeanCase> {};

TEST_P(CoinLeaningOnAWall, FrictionHoldsItUpToTheLadderAngleAndNoFurther) {
    // A coin stood on the floor with its top rim against a wall, friction 0.5 at both ends, is a ladder: with the
    // coin's rounded rim taken into the lever arms it stays up while it leans less than about 58 degrees from
    // upright, and slides down flat beyond that. Piles rightly keep coins leaning on one another below that angle.
    const float bodyFriction = std::sqrt(0.5f);
    GameObject* floor = Floor();
    floor->GetComponent<BoxCollider>()->friction = bodyFriction;
    GameObject* wall = scene.CreateObject("wall");
    wall->transform().SetPosition({-0.1f, 1, 0});
    BoxCollider* face = wall->AddComponent<BoxCollider>();
    face->size = {0.2f, 2, 4};
    face->friction = bodyFriction;
    const float lean = glm::radians(GetParam().degrees);
    // Its face tipped back from upright by the lean, its top rim against the wall and its bottom rim on the floor.
    constexpr float kCore = 0.22f;
    constexpr float kRounding = 0.03f;
    GameObject* coin =
        Coin("coin", {kCore * std::sin(lean) + kRounding + 0.002f, kCore * std::cos(lean) + kRounding + 0.002f, 0});
    coin->transform().SetRotation(glm::angleAxis(lean - glm::radians(90.0f), glm::vec3(0, 0, 1)));
    coin->GetComponent<CylinderCollider>()->friction = bodyFriction;
    Run(3.0f);
    const float leanNow = glm::degrees(std::asin(std::min(std::fabs(coin->transform().up().y), 1.0f)));
    if (GetParam().holds) {
        EXPECT_NEAR(leanNow, GetParam().degrees, 3.0f) << "still leaning on the wall";
    } else {
        EXPECT_GT(leanNow, 85.0f) << "slid down and lies flat";
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, CoinLeaningOnAWall,
                         testing::Values(LeanCase{30.0f, true, "Thirty"}, LeanCase{50.0f, true, "Fifty"},
                                         LeanCase{55.0f, true, "FiftyFive"}, LeanCase{61.0f, false, "SixtyOne"},
                                         LeanCase{70.0f, false, "Seventy"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpinningSlide {
    const char* name;
    float turnsPerSlide;  // rim speed of its spin over its sliding speed
    float shortest;       // distance slid, over v^2 / (2 mu g) of a coin that does not turn
    float longest;
};

class CoinSlidingOnTheFloor : public PhysicsTest, public testing::WithParamInterface<SpinningSlide> {};

TEST_P(CoinSlidingOnTheFloor, SlidesFartherWhileItSpins) {
    // Every point of a face that slides and turns at once slips one way, so friction spends itself on both: a
    // coin spinning as it slides brakes less and slides farther than one that does not turn, as a spun puck does.
    const float bodyFriction = std::sqrt(0.5f);
    Floor()->GetComponent<BoxCollider>()->friction = bodyFriction;
    GameObject* coin = Coin("coin", {0, 0.03f, 0});
    coin->GetComponent<CylinderCollider>()->friction = bodyFriction;
    Run(0.5f);                      // it lands and settles
    constexpr float kSpeed = 2.0f;  // m/s
    constexpr float kRadius = 0.25f;
    Rigidbody* body = coin->GetComponent<Rigidbody>();
    body->SetVelocity({kSpeed, 0, 0});
    body->SetAngularVelocity({0, GetParam().turnsPerSlide * kSpeed / kRadius, 0});
    const glm::vec3 start = coin->transform().position();
    Run(3.0f);

    const float unturnedSlide = kSpeed * kSpeed / (2.0f * 0.5f * 9.81f);
    const float slid = glm::length(coin->transform().position() - start) / unturnedSlide;
    EXPECT_GT(slid, GetParam().shortest);
    EXPECT_LT(slid, GetParam().longest);
    EXPECT_LT(glm::length(body->velocity()), 0.01f) << "it has stopped";
    EXPECT_GT(coin->transform().up().y, 0.99f) << "it lies flat";
}

INSTANTIATE_TEST_SUITE_P(Spins, CoinSlidingOnTheFloor,
                         testing::Values(SpinningSlide{"NotTurning", 0.0f, 0.9f, 1.1f},
                                         SpinningSlide{"TurningAsFastAsItSlides", 1.0f, 1.2f, 2.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ManyCoinsRestOnOneMovableBody) {
    // Thirty coins on one tray touch it in thirty manifolds, more than can be solved side by side: they still
    // rest on it, none sinking in.
    Floor();
    GameObject* tray = scene.CreateObject("tray");
    tray->transform().SetPosition({0, 0.05f, 0});
    tray->AddComponent<BoxCollider>()->size = {4, 0.1f, 3};
    tray->AddComponent<Rigidbody>()->mass = 1.0f;
    std::vector<GameObject*> coins;
    for (int i = 0; i < 30; ++i) {
        coins.push_back(Coin(
            "coin", {-1.6f + 0.55f * static_cast<float>(i % 6), 0.14f, -1.1f + 0.55f * static_cast<float>(i / 6)}));
    }
    Run(3.0f);
    for (const GameObject* coin : coins) {
        EXPECT_NEAR(coin->transform().position().y, 0.13f, 0.005f);
        EXPECT_GT(coin->transform().up().y, 0.999f);
    }
}

TEST_F(PhysicsTest, CoinCreepingTowardAnotherMeetsIt) {
    // Pairs apart keep proof of it from step to step; a coin closing in slowly must still be met, not passed.
    Floor();
    GameObject* mover = Coin("mover", {-1, 0.03f, 0});
    GameObject* still = Coin("still", {0, 0.03f, 0});
    Run(1.0f);
    for (int frame = 0; frame < 180; ++frame) {
        mover->GetComponent<Rigidbody>()->SetVelocity({0.3f, 0, 0});
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_LT(mover->transform().position().x, still->transform().position().x - 0.49f) << "never through it";
    EXPECT_GT(still->transform().position().x, 0.2f) << "pushed along";
}

TEST_F(PhysicsTest, KinematicPusherShovesWhatItMeets) {
    Floor();
    GameObject* pusher = scene.CreateObject("pusher");
    pusher->transform().SetPosition({0, 0.3f, -2});
    pusher->AddComponent<BoxCollider>()->size = {4, 0.6f, 1};
    pusher->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* coin = Coin("coin", {0, 0.05f, -1});
    Run(1.0f);
    for (int frame = 0; frame < 120; ++frame) {
        pusher->transform().SetPosition(pusher->transform().position() + glm::vec3(0, 0, 1.0f / 60.0f));
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_GT(coin->transform().position().z, -0.4f) << "the coin moved ahead of the pusher's face";
}

TEST_F(PhysicsTest, MovingADynamicBodyByCodeTeleportsIt) {
    Floor();
    GameObject* coin = Coin("coin", {0, 1, 0});
    Run(2.0f);
    coin->transform().SetPosition({2, 1, 2});
    Run(2.0f);
    EXPECT_NEAR(coin->transform().position().x, 2.0f, 0.05f);
    EXPECT_NEAR(coin->transform().position().y, 0.03f, 0.01f);
}

TEST_F(PhysicsTest, DeactivatedBodyLeavesTheWorldAndComesBack) {
    Floor();
    GameObject* coin = Coin("coin", {0, 2, 0});
    Run(0.1f);
    coin->SetActive(false);
    const float y = coin->transform().position().y;
    Run(1.0f);
    EXPECT_EQ(coin->transform().position().y, y);
    EXPECT_EQ(world->stats().bodies, 0);
    coin->SetActive(true);
    Run(3.0f);
    EXPECT_NEAR(coin->transform().position().y, 0.03f, 0.01f);
}

}  // namespace
