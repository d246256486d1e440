#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/internal/CoinContacts.h"

namespace {

constexpr float kRadius = 0.25f;
constexpr float kHalfHeight = 0.03f;
constexpr float kReach = 0.02f;

btTransform Pose(btVector3 position, float tiltDegrees = 0.0f) {
    btQuaternion tilt(btVector3(1, 0, 0), tiltDegrees * SIMD_PI / 180.0f);
    return btTransform(tilt, position);
}

CylinderGeometry Coin(btVector3 position, float tiltDegrees = 0.0f) {
    return {Pose(position, tiltDegrees), kRadius, kHalfHeight};
}

float DeepestGap(const ContactList& contacts) {
    float deepest = 1e30f;
    for (const SurfaceContact& contact : contacts) deepest = std::min(deepest, contact.distance);
    return deepest;
}

struct PairCase {
    const char* name;
    btVector3 upperPosition;
    float upperTilt;
    ContactQuery expected;
    btVector3 normal;     // on the lower coin, towards the upper one
    float deepestGap;
    std::size_t points;
};

// A coin tilted by 20° reaches this far below its centre; placed this high it sinks 1 mm into the face below.
const float kLeaningHeight = kHalfHeight + kHalfHeight * std::cos(SIMD_PI / 9) + kRadius * std::sin(SIMD_PI / 9) - 0.001f;

class CoinPair : public testing::TestWithParam<PairCase> {};

TEST_P(CoinPair, FindsTheContactPatchOfParallelCoins) {
    const PairCase& c = GetParam();
    ContactList contacts;
    const ContactQuery query = CylinderPairContacts(Coin(c.upperPosition, c.upperTilt), Coin({0, 0, 0}), kReach, contacts);
    ASSERT_EQ(query, c.expected);
    if (query != ContactQuery::Touching) return;
    ASSERT_EQ(contacts.size(), c.points);
    EXPECT_NEAR(DeepestGap(contacts), c.deepestGap, 1e-4f);
    for (const SurfaceContact& contact : contacts) {
        EXPECT_NEAR(contact.normalOnSecond.dot(c.normal), 1.0f, 1e-4f);
        // Every point lies on the lower coin's surface.
        const btVector3 p = contact.pointOnSecond;
        const float radial = std::sqrt(p.x() * p.x() + p.z() * p.z());
        EXPECT_TRUE(std::fabs(std::fabs(p.y()) - kHalfHeight) < 1e-4f || std::fabs(radial - kRadius) < 1e-4f)
            << "point (" << p.x() << ", " << p.y() << ", " << p.z() << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoinPair,
    testing::Values(
        PairCase{"StackedExactly", {0, 0.06f, 0}, 0, ContactQuery::Touching, {0, 1, 0}, 0.0f, 4},
        PairCase{"StackedSinking", {0, 0.055f, 0}, 0, ContactQuery::Touching, {0, 1, 0}, -0.005f, 4},
        PairCase{"StackedOffsetIsALens", {0.3f, 0.06f, 0}, 0, ContactQuery::Touching, {0, 1, 0}, 0.0f, 4},
        PairCase{"UpsideDownUnderneath", {0.1f, -0.059f, 0}, 180, ContactQuery::Touching, {0, -1, 0}, -0.001f, 4},
        PairCase{"SideBySide", {0.49f, 0.01f, 0}, 0, ContactQuery::Touching, {1, 0, 0}, -0.01f, 2},
        PairCase{"AboveOutOfReach", {0, 0.1f, 0}, 0, ContactQuery::Separated, {}, 0, 0},
        PairCase{"ApartOutOfReach", {0.6f, 0, 0}, 0, ContactQuery::Separated, {}, 0, 0},
        PairCase{"RimEdgeOnRimEdge", {0.505f, 0.065f, 0}, 0, ContactQuery::Unsupported, {}, 0, 0},
        PairCase{"LeaningOnTheFace", {0, kLeaningHeight, 0}, 20, ContactQuery::Touching, {0, 1, 0}, -0.001f, 2},
        PairCase{"LeaningOverTheRim", {0.2f, kLeaningHeight, 0}, 20, ContactQuery::Unsupported, {}, 0, 0},
        PairCase{"LeaningFarAbove", {0, kLeaningHeight + 0.05f, 0}, 20, ContactQuery::Separated, {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoinPairOrder, SwappingTheCoinsMirrorsTheContacts) {
    const CylinderGeometry leaning = Coin({0, kLeaningHeight, 0}, 20);
    const CylinderGeometry flat = Coin({0, 0, 0});
    ContactList leaningFirst;
    ContactList flatFirst;
    ASSERT_EQ(CylinderPairContacts(leaning, flat, kReach, leaningFirst), ContactQuery::Touching);
    ASSERT_EQ(CylinderPairContacts(flat, leaning, kReach, flatFirst), ContactQuery::Touching);
    ASSERT_EQ(leaningFirst.size(), flatFirst.size());
    EXPECT_NEAR(DeepestGap(flatFirst), DeepestGap(leaningFirst), 1e-5f);
    for (std::size_t i = 0; i < flatFirst.size(); ++i) {
        const SurfaceContact& mirrored = flatFirst[i];
        EXPECT_NEAR(mirrored.normalOnSecond.dot(-leaningFirst[i].normalOnSecond), 1.0f, 1e-5f);
        // The point on the leaning coin is the face point moved across the gap.
        const btVector3 onLeaning = leaningFirst[i].pointOnSecond + leaningFirst[i].normalOnSecond * leaningFirst[i].distance;
        EXPECT_LT((mirrored.pointOnSecond - onLeaning).length(), 1e-5f);
    }
}

struct BoxCase {
    const char* name;
    btVector3 coinPosition;
    float coinTilt;
    ContactQuery expected;
    btVector3 normal;
    float deepestGap;
};

class CoinOnBox : public testing::TestWithParam<BoxCase> {};

// The floor: a box whose top face is y = 0 over x, z in −2..2.
TEST_P(CoinOnBox, RestsOnFacesAndLeavesEdgesToTheGeneralAlgorithm) {
    const BoxCase& c = GetParam();
    const BoxGeometry floor{Pose({0, -0.25f, 0}), {2, 0.25f, 2}};
    ContactList contacts;
    const ContactQuery query = CylinderBoxContacts(Coin(c.coinPosition, c.coinTilt), floor, kReach, contacts);
    ASSERT_EQ(query, c.expected);
    if (query != ContactQuery::Touching) return;
    EXPECT_NEAR(DeepestGap(contacts), c.deepestGap, 1e-4f);
    for (const SurfaceContact& contact : contacts) {
        EXPECT_NEAR(contact.normalOnSecond.dot(c.normal), 1.0f, 1e-4f);
        EXPECT_LE(contact.distance, kReach);
    }
}

// sin(30°)·0.25 + cos(30°)·0.03: how far a coin tilted by 30° reaches below its centre.
const float kTiltedReach = 0.5f * kRadius + std::cos(SIMD_PI / 6) * kHalfHeight;

INSTANTIATE_TEST_SUITE_P(
    Cases, CoinOnBox,
    testing::Values(
        BoxCase{"FlatOnTheFloor", {0, 0.03f, 0}, 0, ContactQuery::Touching, {0, 1, 0}, 0.0f},
        BoxCase{"FlatSinking", {1, 0.02f, 1}, 0, ContactQuery::Touching, {0, 1, 0}, -0.01f},
        BoxCase{"TiltedOnItsRim", {0, kTiltedReach - 0.002f, 0}, 30, ContactQuery::Touching, {0, 1, 0}, -0.002f},
        BoxCase{"StandingAgainstTheSide", {2.25f, -0.25f, 0}, 90, ContactQuery::Touching, {1, 0, 0}, 0.0f},
        BoxCase{"HighAbove", {0, 0.5f, 0}, 0, ContactQuery::Separated, {}, 0},
        BoxCase{"OverhangingTheEdge", {1.9f, 0.03f, 0}, 0, ContactQuery::Unsupported, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
