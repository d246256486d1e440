#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/internal/CoinCollisionAlgorithm.h"
#include "platform/physics/internal/DynamicsWorld.h"
#include "platform/physics/internal/RestingDispatcher.h"
#include "platform/physics/internal/SweepAndPrune.h"

namespace {

constexpr float kRadius = 0.25f;
constexpr float kHalfThickness = 0.03f;
constexpr float kStep = 1.0f / 60.0f;

// A walled floor and a heap of the game's coins dropped on it, stepped by a world made as the game's is, with
// Bullet's dispatcher or ours.
class CoinHeap {
public:
    CoinHeap(int coins, bool ours) {
        if (ours) {
            auto reading = std::make_unique<RestingDispatcher>(&configuration);
            reading->ReadAhead();
            dispatcher = std::move(reading);
        } else {
            dispatcher = std::make_unique<btCollisionDispatcher>(&configuration);
        }
        coinContacts.RegisterWith(*dispatcher);
        world = std::make_unique<DynamicsWorld>(dispatcher.get(), &broadphase, &solver, &configuration);
        world->UseTightBounds();
        coinShape.setMargin(kHalfThickness);
        Fixed(btVector3(0, -0.25f, 0), btVector3(2, 0.25f, 2));
        for (const float side : {-1.0f, 1.0f}) {
            Fixed(btVector3(side * 1.1f, 0.5f, 0), btVector3(0.1f, 0.5f, 1));
            Fixed(btVector3(0, 0.5f, side * 1.1f), btVector3(1, 0.5f, 0.1f));
        }
        btVector3 inertia;
        coinShape.calculateLocalInertia(0.01f, inertia);
        for (int i = 0; i < coins; ++i) {
            // Seven by seven a layer, each layer a little turned, so the heap settles into tilted coins too.
            const int layer = i / 49;
            const btVector3 at(-0.9f + 0.3f * static_cast<float>(i % 7), 0.1f + 0.07f * static_cast<float>(layer),
                               -0.9f + 0.3f * static_cast<float>(i % 49 / 7));
            const btQuaternion turn(btVector3(1, 0, 1).normalized(), 0.2f * static_cast<float>(layer % 5));
            auto& coin = bodies.emplace_back(std::make_unique<btRigidBody>(0.01f, nullptr, &coinShape, inertia));
            coin->setWorldTransform(btTransform(turn, at));
            world->addRigidBody(coin.get());
        }
    }

    ~CoinHeap() {
        for (auto& body : bodies) world->removeRigidBody(body.get());
        for (auto& body : fixed) world->removeCollisionObject(body.get());
    }

    void Step() { world->stepSimulation(kStep, 0, kStep); }
    const btTransform& PoseOf(std::size_t coin) const { return bodies[coin]->getWorldTransform(); }
    int Manifolds() const { return dispatcher->getNumManifolds(); }
    int Pairs() { return broadphase.getOverlappingPairCache()->getNumOverlappingPairs(); }

private:
    void Fixed(const btVector3& centre, const btVector3& halfExtents) {
        auto& shape = boxes.emplace_back(std::make_unique<btBoxShape>(halfExtents));
        auto& body = fixed.emplace_back(std::make_unique<btCollisionObject>());
        body->setCollisionShape(shape.get());
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
        world->addCollisionObject(body.get());
    }

    CoinCollisionAlgorithm::Registration coinContacts;  // outlives the dispatcher it is registered with
    btDefaultCollisionConfiguration configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    SweepAndPrune broadphase{btVector3(-10, -10, -10), btVector3(10, 10, 10), 1024};
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<DynamicsWorld> world;
    btCylinderShape coinShape{btVector3(kRadius, kHalfThickness, kRadius)};
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::vector<std::unique_ptr<btCollisionObject>> fixed;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

struct Heap {
    const char* name;
    int coins;
};

class DispatchingAHeap : public testing::TestWithParam<Heap> {};

// Our dispatcher walks the pairs itself, fetching ahead, where Bullet's has its pair cache walk them: the same
// pairs must meet in the same order, so the heap falls and settles exactly as it does with Bullet's, to the bit.
TEST_P(DispatchingAHeap, MovesEveryCoinExactlyAsBulletsDispatcherDoes) {
    const Heap& heap = GetParam();
    CoinHeap bullets(heap.coins, false);
    CoinHeap ours(heap.coins, true);
    for (int step = 1; step <= 180; ++step) {
        bullets.Step();
        ours.Step();
        if (step % 30 != 0) continue;
        ASSERT_EQ(ours.Pairs(), bullets.Pairs()) << "step " << step;
        ASSERT_EQ(ours.Manifolds(), bullets.Manifolds()) << "step " << step;
        for (int coin = 0; coin < heap.coins; ++coin) {
            const btTransform& expected = bullets.PoseOf(static_cast<std::size_t>(coin));
            const btTransform& actual = ours.PoseOf(static_cast<std::size_t>(coin));
            ASSERT_EQ(actual.getOrigin(), expected.getOrigin()) << "coin " << coin << " at step " << step;
            ASSERT_EQ(actual.getBasis(), expected.getBasis()) << "coin " << coin << " at step " << step;
        }
    }
    EXPECT_GT(ours.Manifolds(), heap.coins / 2);  // the coins ended up touching
}

INSTANTIATE_TEST_SUITE_P(Heaps, DispatchingAHeap,
                         testing::Values(Heap{"FewerPairsThanItFetchesAhead", 3}, Heap{"HeapOfThreeHundred", 300}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
