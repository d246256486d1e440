// Bodies lying still on a moving kinematic body rest carried by it: moved with it, not simulated, until something
// not moving with it touches them or nothing carries them any more.
#include <gtest/gtest.h>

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
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr float kCoinHalfHeight = 0.03f;

// Drives its kinematic body back and forth between two points at a steady speed, starting at `from`, as the
// game's pusher is driven: its pose set before each step.
class Shuttle final : public ComponentT<Shuttle> {
public:
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    float speed = 0.5f;  // m/s

    void FixedUpdate() override {
        elapsed += Time::fixedDeltaTime();
        const float length = glm::length(to - from);
        const float along = std::fmod(elapsed * speed, 2.0f * length);
        const float share = (along < length ? along : 2.0f * length - along) / length;
        transform().SetPosition(from + (to - from) * share);
    }

private:
    float elapsed = 0.0f;
};

// Counts the collision enters its object hears of, by the other object's name.
class ContactLog final : public ComponentT<ContactLog> {
public:
    std::vector<std::string> others;
    void OnCollisionEnter(const Collision& collision) override { others.push_back(collision.gameObject->name); }
};

constexpr float kDeckHeight = 0.3f;
constexpr float kDeckDepth = 3.0f;
constexpr float kDeckTop = kDeckHeight;

// A floor 12 m square, and whatever a test puts on it.
class DeckRig {
public:
    explicit DeckRig(PhysicsSettings settings = {}) {
        world = &engine.AddSystem(std::make_unique<PhysicsWorld>(settings));
        Box("floor", {0, -0.25f, 0}, {12, 0.5f, 12});
    }

    GameObject* Box(const char* name, glm::vec3 centre, glm::vec3 size) {
        GameObject* box = scene.CreateObject(name);
        box->transform().SetPosition(centre);
        box->AddComponent<BoxCollider>()->size = size;
        return box;
    }

    // A kinematic deck on the floor that shuttles in z between `back` and `front` (its centre) at `speed`.
    GameObject* Deck(float back, float front, float speed, glm::vec3 direction = {0, 0, 1}) {
        const glm::vec3 rest{0, kDeckHeight * 0.5f, 0};
        GameObject* deck = Box("deck", rest + direction * front, {4, kDeckHeight, kDeckDepth});
        deck->AddComponent<Rigidbody>()->isKinematic = true;
        Shuttle* shuttle = deck->AddComponent<Shuttle>();
        shuttle->from = rest + direction * front;
        shuttle->to = rest + direction * back;
        shuttle->speed = speed;
        return deck;
    }

    GameObject* Coin(const char* name, glm::vec3 position) {
        GameObject* coin = scene.CreateObject(name);
        coin->transform().SetPosition(position);
        CylinderCollider* shape = coin->AddComponent<CylinderCollider>();
        shape->radius = 0.25f;
        shape->height = 2.0f * kCoinHalfHeight;
        Rigidbody* body = coin->AddComponent<Rigidbody>();
        body->mass = 0.01f;
        body->continuousCollision = true;
        return coin;
    }

    // Runs for `seconds`, calling `look` after every frame.
    template <typename Look>
    void Run(float seconds, Look&& look) {
        for (int frames = static_cast<int>(seconds * 60.0f + 0.5f); frames > 0; --frames) {
            engine.Frame(1.0f / 60.0f);
            elapsed += 1.0f / 60.0f;
            look();
        }
    }
    void Run(float seconds) {
        Run(seconds, [] {});
    }

    static bool Asleep(const GameObject& object) { return object.GetComponent<Rigidbody>()->IsSleeping(); }
    static glm::vec3 Offset(const GameObject& body, const GameObject& from) {
        return body.transform().position() - from.transform().position();
    }
    static float Flatness(const GameObject& coin) { return std::abs(coin.transform().up().y); }

    Engine engine;
    Scene& scene = engine.scene();
    PhysicsWorld* world = nullptr;
    float elapsed = 0.0f;  // s of play run
};

class CarriedRestTest : public testing::Test, protected DeckRig {
protected:
    using DeckRig::Run;
};

// How far a coin lying on a deck slides along it at the deck's first turn, where friction cannot follow the turn.
float SlipAtTheTurn(PhysicsSettings settings) {
    DeckRig rig(settings);
    GameObject* deck = rig.Deck(-1.5f, 1.5f, 0.9f);  // a leg of 3.3 s
    GameObject* coin = rig.Coin("coin", {0.3f, kDeckTop + kCoinHalfHeight + 0.01f, 1.2f});
    rig.Run(3.0f);
    const glm::vec3 before = DeckRig::Offset(*coin, *deck);
    rig.Run(2.0f);
    return glm::length(DeckRig::Offset(*coin, *deck) - before);
}

TEST_F(CarriedRestTest, CoinOnAMovingDeckRestsAndRidesWithIt) {
    GameObject* deck = Deck(-1.5f, 1.5f, 0.9f);
    GameObject* coin = Coin("coin", {0.3f, kDeckTop + kCoinHalfHeight + 0.01f, 1.2f});
    Run(1.5f);
    ASSERT_TRUE(Asleep(*coin)) << "still relative to the deck it lies on";
    const glm::vec3 offset = Offset(*coin, *deck);
    float drift = 0.0f;
    int awakeFrames = 0;
    Run(1.7f, [&] {  // up to the deck's turn
        drift = std::max(drift, glm::length(Offset(*coin, *deck) - offset));
        awakeFrames += Asleep(*coin) ? 0 : 1;
    });
    EXPECT_LT(drift, 0.001f) << "carried, neither sliding nor left behind";
    EXPECT_EQ(awakeFrames, 0);
    EXPECT_NEAR(offset.y, kDeckHeight * 0.5f + kCoinHalfHeight, 0.005f) << "lying on the deck, not in the air";
    EXPECT_GT(Flatness(*coin), 0.999f);
    EXPECT_EQ(world->stats().awakeBodies, 0);
}

TEST(CarriedRest, CoinSlipsAtTheDecksTurnAsALooseCoinDoes) {
    PhysicsSettings loose;
    loose.restInsideAwakePiles = false;
    const float slip = SlipAtTheTurn({});
    EXPECT_GT(slip, 0.1f) << "no friction holds a coin through a sudden turn";
    EXPECT_NEAR(slip, SlipAtTheTurn(loose), 0.02f);
}

// The plate a deck slides under: as the deck draws back, it sweeps what lies on the deck forward and off.
TEST_F(CarriedRestTest, CarriedCoinIsSweptOffTheDeckByThePlateNeverThroughIt) {
    constexpr float kPlateFace = 1.8f;
    GameObject* deck = Deck(0.0f, 2.0f, 0.5f);
    GameObject* plate = Box("plate", {0, kDeckTop + 0.03f + 0.25f, kPlateFace - 2.0f}, {4, 0.5f, 4});
    ContactLog* plateHeard = plate->AddComponent<ContactLog>();
    GameObject* coin = Coin("coin", {0, kDeckTop + kCoinHalfHeight + 0.01f, 3.2f});
    Run(1.5f);
    ASSERT_TRUE(Asleep(*coin)) << "carried back towards the plate";
    float deepest = 10.0f;  // how far behind the plate's face the coin's centre got while above the deck
    Run(3.5f, [&] {
        const glm::vec3 at = coin->transform().position();
        if (at.y > kDeckTop) deepest = std::min(deepest, at.z - kPlateFace);
    });
    EXPECT_GT(deepest, 0.2f) << "the plate's face stops the coin's rim";
    ASSERT_FALSE(plateHeard->others.empty());
    EXPECT_EQ(plateHeard->others.front(), "coin");
    Run(2.0f);
    EXPECT_NEAR(coin->transform().position().y, kCoinHalfHeight, 0.005f) << "fell off the deck's front edge";
    EXPECT_GT(coin->transform().position().z, deck->transform().position().z + kDeckDepth * 0.5f)
        << "in front of the deck, which shoves it";
    EXPECT_GT(Flatness(*coin), 0.999f);
}

// A coin resting on a ledge beside the deck's path is still there when a coin the deck carries comes by.
TEST_F(CarriedRestTest, CarriedCoinMeetsACoinRestingBesideItsPath) {
    constexpr float kLedgeTop = kDeckTop - 0.01f;
    Deck(1.0f, -1.0f, 0.5f);  // forward all the way
    Box("ledge", {3.0f, kLedgeTop * 0.5f, 0.0f}, {1.9f, kLedgeTop, 4.0f});
    GameObject* onLedge = Coin("on the ledge", {2.3f, kLedgeTop + kCoinHalfHeight + 0.01f, 0.5f});
    ContactLog* ledgeCoinHeard = onLedge->AddComponent<ContactLog>();
    GameObject* carried = Coin("carried", {1.85f, kDeckTop + kCoinHalfHeight + 0.01f, -1.0f});
    Run(2.0f);
    ASSERT_TRUE(Asleep(*onLedge) && Asleep(*carried));
    ASSERT_LT(carried->transform().position().z, 0.0f) << "not there yet";
    float closest = 10.0f;
    Run(1.5f, [&] {
        const glm::vec3 apart = onLedge->transform().position() - carried->transform().position();
        if (std::abs(apart.y) < 2.0f * kCoinHalfHeight)
            closest = std::min(closest, glm::length(glm::vec2(apart.x, apart.z)));
    });
    EXPECT_GT(closest, 0.48f) << "their rims met instead of passing through each other";
    EXPECT_EQ(ledgeCoinHeard->others, (std::vector<std::string>{"ledge", "carried"}));
    EXPECT_GT(onLedge->transform().position().z, 0.5f) << "shoved along";
}

TEST_F(CarriedRestTest, CarriedCoinWakesWhenADroppedCoinLandsOnIt) {
    GameObject* deck = Deck(-1.5f, 1.5f, 0.9f);  // no turn before the end
    GameObject* below = Coin("below", {0, kDeckTop + kCoinHalfHeight + 0.01f, 1.0f});
    Run(1.2f);
    ASSERT_TRUE(Asleep(*below));
    const glm::vec3 belowOn = Offset(*below, *deck);
    GameObject* dropped = Coin("dropped", below->transform().position() + glm::vec3(0.02f, 0.2f, 0.0f));
    dropped->GetComponent<Rigidbody>()->SetVelocity(below->GetComponent<Rigidbody>()->velocity());
    ContactLog* droppedHeard = dropped->AddComponent<ContactLog>();
    bool woke = false;
    Run(0.5f, [&] { woke = woke || !Asleep(*below); });
    EXPECT_TRUE(woke) << "the coin landing on it hands it its momentum";
    Run(1.4f);
    EXPECT_EQ(droppedHeard->others, std::vector<std::string>{"below"});
    EXPECT_TRUE(Asleep(*below) && Asleep(*dropped)) << "both rest again, carried";
    EXPECT_NEAR(Offset(*dropped, *deck).y, belowOn.y + 2.0f * kCoinHalfHeight, 0.005f) << "stacked on it";
    EXPECT_LT(glm::length(Offset(*below, *deck) - belowOn), 0.02f);
}

TEST_F(CarriedRestTest, CarriedCoinFallsWhenWhatItLiesOnGoes) {
    GameObject* deck = Deck(-1.5f, 1.5f, 0.9f);
    GameObject* below = Coin("below", {0, kDeckTop + kCoinHalfHeight + 0.01f, 1.0f});
    GameObject* top = Coin("top", {0.1f, kDeckTop + 3.0f * kCoinHalfHeight + 0.02f, 1.0f});
    Run(1.8f);
    ASSERT_TRUE(Asleep(*below) && Asleep(*top));
    Destroy(below);
    Run(1.0f);
    EXPECT_NEAR(Offset(*top, *deck).y, kDeckHeight * 0.5f + kCoinHalfHeight, 0.005f) << "on the deck, not in the air";
    deck->SetActive(false);
    Run(1.0f);
    EXPECT_NEAR(top->transform().position().y, kCoinHalfHeight, 0.005f) << "on the floor once the deck is gone";
}

// The deck goes while coins are still settling on it (counting towards rest) and after; a new deck comes.
TEST_F(CarriedRestTest, DeckRemovedAndRebuiltWhileCoinsSettleOnIt) {
    GameObject* deck = Deck(-1.5f, 1.5f, 0.9f);
    GameObject* coin = Coin("coin", {0, kDeckTop + kCoinHalfHeight + 0.01f, 1.0f});
    Run(0.15f);
    ASSERT_FALSE(Asleep(*coin));
    deck->SetActive(false);
    Run(0.05f);
    deck->SetActive(true);
    Run(1.0f);
    deck->SetActive(false);
    Run(1.5f);
    EXPECT_NEAR(coin->transform().position().y, kCoinHalfHeight, 0.005f) << "on the floor once the deck is gone";
    EXPECT_TRUE(Asleep(*coin));
}

TEST_F(CarriedRestTest, DeckPutSomewhereElseLeavesWhatItCarriedBehind) {
    GameObject* deck = Deck(-1.0f, 1.0f, 0.9f);
    GameObject* coin = Coin("coin", {0, kDeckTop + kCoinHalfHeight + 0.01f, 1.0f});
    Run(2.0f);
    ASSERT_TRUE(Asleep(*coin));
    scene.Destroy(deck->GetComponent<Shuttle>());
    deck->transform().SetPosition({0, kDeckHeight * 0.5f, -4.0f});
    const glm::vec3 before = coin->transform().position();
    Run(1.5f);
    EXPECT_NEAR(coin->transform().position().x, before.x, 0.01f);
    EXPECT_NEAR(coin->transform().position().z, before.z, 0.5f) << "not carried along by a jump";
    EXPECT_NEAR(coin->transform().position().y, kCoinHalfHeight, 0.005f) << "fell to the floor";
}

// Where resting with a moving body pays: piles on decks and lifts that never stop.
struct CarriedCase {
    std::string name;
    glm::vec3 direction;  // the deck's stroke
    float back;           // its ends along it, m
    float front;
    float speed;  // m/s
    int layers;   // coins stacked on the deck, a little offset
};

class CarriedPiles : public CarriedRestTest, public testing::WithParamInterface<CarriedCase> {};

// Each leg long enough to settle and rest in; at the turns the coins slip and settle again.
TEST_P(CarriedPiles, RestAndRideWithTheirDeck) {
    const CarriedCase& row = GetParam();
    GameObject* deck = Deck(row.back, row.front, row.speed, row.direction);
    std::vector<GameObject*> coins;
    for (int layer = 0; layer < row.layers; ++layer) {
        for (const float x : {-1.0f, -0.4f, 0.2f, 0.8f}) {
            const float shift = 0.05f * static_cast<float>(layer);
            const glm::vec3 onDeck{
                x + shift, kDeckHeight * 0.5f + kCoinHalfHeight + 0.065f * static_cast<float>(layer) + 0.01f, shift};
            coins.push_back(
                Coin(("coin" + std::to_string(coins.size())).c_str(), deck->transform().position() + onDeck));
        }
    }
    const float leg = (row.front - row.back) / row.speed;
    std::vector<glm::vec3> offsets;
    float drift = 0.0f;
    const auto ride = [&](float from, float to) {
        Run(from - elapsed);
        offsets.clear();
        for (const GameObject* coin : coins) {
            EXPECT_TRUE(Asleep(*coin)) << coin->name << " at " << from << " s";
            offsets.push_back(Offset(*coin, *deck));
        }
        Run(to - from, [&] {
            for (std::size_t i = 0; i < coins.size(); ++i) {
                drift = std::max(drift, glm::length(Offset(*coins[i], *deck) - offsets[i]));
            }
        });
    };
    ride(2.0f, leg - 0.1f);
    ride(leg + 2.0f, 2.0f * leg - 0.1f);
    EXPECT_LT(drift, 0.001f);
    for (std::size_t i = 0; i < coins.size(); ++i) {
        EXPECT_GT(Flatness(*coins[i]), 0.999f) << coins[i]->name;
        EXPECT_NEAR(offsets[i].y, kDeckHeight * 0.5f + kCoinHalfHeight * static_cast<float>(1 + 2 * (i / 4)), 0.005f)
            << coins[i]->name << " lies on the deck or the coin under it";
    }
}

INSTANTIATE_TEST_SUITE_P(Decks, CarriedPiles,
                         testing::Values(CarriedCase{"SlowDeck", {0, 0, 1}, -0.5f, 0.5f, 0.2f, 1},
                                         CarriedCase{"GameSpeedDeck", {0, 0, 1}, -1.5f, 1.5f, 0.9f, 1},
                                         CarriedCase{"StackOfThree", {0, 0, 1}, -1.5f, 1.5f, 0.9f, 3},
                                         CarriedCase{"SidewaysDeck", {1, 0, 0}, -1.5f, 1.5f, 0.6f, 2},
                                         CarriedCase{"BenchmarkDeck", {0, 0, 1}, -1.0f, 1.0f, 0.5f, 2}),
                         [](const testing::TestParamInfo<CarriedCase>& info) { return info.param.name; });

}  // namespace
