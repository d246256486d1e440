#include <gtest/gtest.h>

#include <string>

#include <btBulletCollisionCommon.h>

#include "platform/physics/internal/CoinCollisionAlgorithm.h"

namespace {

constexpr float kRadius = 0.25f;
constexpr float kHalfThickness = 0.03f;

struct SweepCase {
    btVector3 offset;   // of the moving coin's centre from the still one's
    float tiltDegrees;  // of the moving coin, about an axis that turns round the vertical as it sweeps
    float turnPerStep;  // degrees
    const char* name;
};

class CoinsSunkThroughEachOther : public testing::TestWithParam<SweepCase> {
protected:
    CoinsSunkThroughEachOther() {
        coinContacts.RegisterWith(dispatcher);
        // The game's coin: a flat core rounded by half its thickness.
        coinShape.setMargin(kHalfThickness);
        for (btCollisionObject* coin : {&still, &moving}) {
            coin->setCollisionShape(&coinShape);
            world.addCollisionObject(coin);
        }
    }

    CoinCollisionAlgorithm::Registration coinContacts;  // outlives the dispatcher it is registered with
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    btCylinderShape coinShape{btVector3(kRadius, kHalfThickness, kRadius)};
    btCollisionObject still;
    btCollisionObject moving;
};

TEST_P(CoinsSunkThroughEachOther, KeepNoPointsThatPushThemApartBothWays) {
    // Cores sunk through each other come apart along a direction that can flip from one step to the next. A
    // manifold that kept points from both sides would hold the coins in a tug of war whose impulses grow until
    // one side lets go and flings them.
    const SweepCase& sweep = GetParam();
    for (int step = 0; step < 72; ++step) {
        const btVector3 tiltAxis =
            btVector3(1, 0, 0).rotate(btVector3(0, 1, 0), step * sweep.turnPerStep * SIMD_PI / 180);
        moving.setWorldTransform(btTransform(btQuaternion(tiltAxis, sweep.tiltDegrees * SIMD_PI / 180), sweep.offset));
        world.performDiscreteCollisionDetection();
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
            for (int i = 0; i < manifold.getNumContacts(); ++i) {
                for (int j = i + 1; j < manifold.getNumContacts(); ++j) {
                    EXPECT_GE(
                        manifold.getContactPoint(i).m_normalWorldOnB.dot(manifold.getContactPoint(j).m_normalWorldOnB),
                        0.0f)
                        << "step " << step;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sweeps, CoinsSunkThroughEachOther,
                         testing::Values(SweepCase{{0.05f, 0, 0}, 20.0f, 15.0f, "TiltedNearlyCentred"},
                                         SweepCase{{0.2f, 0.01f, 0}, 10.0f, 25.0f, "TiltedHalfOver"},
                                         SweepCase{{0, 0, 0}, 5.0f, 40.0f, "AlmostInOnePlane"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
