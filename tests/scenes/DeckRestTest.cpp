// Coins riding on the real game's pusher rest while it carries them, and none of them is left in the air.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/GameScene.h"
#include "support/GameHarness.h"

namespace {

constexpr float kPusherTop = 0.605f;
constexpr float kPusherHalfDepth = 3.6f;

struct DeckLook {
    int onDeck = 0;
    int resting = 0;
    int hanging = 0;  // resting with nothing under it
    std::string firstHanging;
};

// Something lies under a coin if a ray down from its centre, or from a point two thirds of the way to its rim, meets
// something within a coin's thickness or two below its lower face (a coin can bridge a gap between others). A ray
// from inside a body does not meet that body.
bool SomethingUnder(const GameObject& coin) {
    const auto* shape = coin.GetComponent<CylinderCollider>();
    const glm::vec3 scale = coin.transform().lossyScale();
    const float halfHeight = shape->height * 0.5f * scale.y;
    const float reach = shape->radius * scale.x * 0.66f;
    const Transform& pose = coin.transform();
    for (const glm::vec3 offset : {glm::vec3(0.0f), pose.right() * reach, -pose.right() * reach, pose.forward() * reach,
                                   -pose.forward() * reach}) {
        RaycastHit hit;
        if (Physics::Raycast(Ray{pose.position() + offset, {0, -1, 0}}, hit, halfHeight + 0.13f)) return true;
    }
    return false;
}

DeckLook LookAtTheDeck(const GameSceneObjects& objects) {
    DeckLook look;
    const glm::vec3 pusher = objects.pusher->transform().position();
    for (const GameObject* coin : objects.coinContainer->transform().children()) {
        if (coin->isDestroyed()) continue;
        const glm::vec3 at = coin->transform().position();
        if (at.y < kPusherTop || std::abs(at.z - pusher.z) > kPusherHalfDepth || std::abs(at.x) > 2.5f) continue;
        ++look.onDeck;
        if (!coin->GetComponent<Rigidbody>()->IsSleeping()) continue;
        ++look.resting;
        if (SomethingUnder(*coin)) continue;
        if (look.hanging++ == 0) {
            look.firstHanging = std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z);
        }
    }
    return look;
}

TEST(DeckRest, CoinsRideThePusherAtRestAndNoneHangsInTheAir) {
    GameHarness game;
    GameSceneOptions options;
    options.coinCount = 600;
    game.StartScenes(options);
    game.Run(10.0f);
    int onDeck = 0;
    int resting = 0;
    for (int look = 0; look < 60; ++look) {  // ten seconds: three strokes
        game.Run(1.0f / 6.0f);
        const DeckLook deck = LookAtTheDeck(game.objects());
        onDeck += deck.onDeck;
        resting += deck.resting;
        ASSERT_EQ(deck.hanging, 0) << "a resting coin in the air at " << deck.firstHanging;
    }
    ASSERT_GT(onDeck, 60 * 50) << "the deck holds a good part of the bed";
    EXPECT_GT(resting, onDeck / 4) << "the pusher's own motion keeps none of it awake";
}

}  // namespace
