#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "platform/physics/internal/CoinContacts.h"

namespace {

constexpr float kRadius = 0.25f;
constexpr float kRounding = 0.03f;  // half the coin's thickness
constexpr float kCore = kRadius - kRounding;
constexpr float kReach = 0.02f;

btTransform Pose(btVector3 position, float tiltDegrees = 0.0f, btVector3 tiltAxis = btVector3(1, 0, 0)) {
    return btTransform(btQuaternion(tiltAxis, tiltDegrees * SIMD_PI / 180.0f), position);
}

CoinGeometry Coin(btVector3 position, float tiltDegrees = 0.0f, btVector3 tiltAxis = btVector3(1, 0, 0)) {
    return {Pose(position, tiltDegrees, tiltAxis), kCore, kRounding};
}

float DeepestGap(const ContactList& contacts) {
    float deepest = 1e30f;
    for (const SurfaceContact& contact : contacts) deepest = std::min(deepest, contact.distance);
    return deepest;
}

// Distance from a point to a coin's core disc.
float FromCore(const CoinGeometry& coin, const btVector3& point) {
    const btVector3 axis = coin.axis();
    const btVector3 offset = point - coin.centre();
    const float axial = offset.dot(axis);
    const btVector3 flat = offset - axis * axial;
    const float outside = std::max(flat.length() - coin.coreRadius, 0.0f);
    return std::sqrt(outside * outside + axial * axial);
}

// Each point lies on the second shape's surface with the surface's own normal: stepping back along the normal
// by the rounding lands on the core.
void ExpectOnTheLowerCoin(const ContactList& contacts, const CoinGeometry& lower) {
    for (const SurfaceContact& contact : contacts) {
        EXPECT_NEAR(contact.normalOnSecond.length(), 1.0f, 1e-4f);
        EXPECT_NEAR(FromCore(lower, contact.pointOnSecond), kRounding, 2e-4f);
        EXPECT_LT(FromCore(lower, contact.pointOnSecond - contact.normalOnSecond * kRounding), 2e-4f);
    }
}

struct PairCase {
    const char* name;
    btVector3 upperPosition;
    float upperTilt;
    ContactQuery expected;
    btVector3 normal;  // on the lower coin, towards the upper one; zero where it is not one fixed direction
    float deepestGap;
    std::size_t points;  // 0 where it is not a fixed number
};

// A rounded coin tilted by 20° reaches this far below its centre; placed this high it sinks 1 mm into the face
// below.
const float kLeaningHeight = kRounding + kCore * std::sin(SIMD_PI / 9) + kRounding - 0.001f;

class CoinPair : public testing::TestWithParam<PairCase> {};

TEST_P(CoinPair, FindsWhereTheyTouch) {
    const PairCase& c = GetParam();
    const CoinGeometry lower = Coin({0, 0, 0});
    ContactList contacts;
    const ContactQuery query = CoinPairContacts(Coin(c.upperPosition, c.upperTilt), lower, kReach, contacts);
    ASSERT_EQ(query, c.expected);
    if (query != ContactQuery::Touching) return;
    if (c.points) {
        EXPECT_EQ(contacts.size(), c.points);
    }
    ASSERT_GT(contacts.size(), 0u);
    EXPECT_NEAR(DeepestGap(contacts), c.deepestGap, 2e-4f);
    for (const SurfaceContact& contact : contacts) {
        if (!c.normal.isZero()) {
            EXPECT_NEAR(contact.normalOnSecond.dot(c.normal.normalized()), 1.0f, 1e-4f);
        }
    }
    ExpectOnTheLowerCoin(contacts, lower);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoinPair,
    testing::Values(
        PairCase{"StackedExactly", {0, 0.06f, 0}, 0, ContactQuery::Touching, {0, 1, 0}, 0.0f, 3},
        PairCase{"StackedSinking", {0, 0.055f, 0}, 0, ContactQuery::Touching, {0, 1, 0}, -0.005f, 3},
        PairCase{"StackedOffsetIsALens", {0.3f, 0.06f, 0}, 0, ContactQuery::Touching, {0, 1, 0}, 0.0f, 4},
        PairCase{"UpsideDownUnderneath", {0.1f, -0.059f, 0}, 180, ContactQuery::Touching, {0, -1, 0}, -0.001f, 4},
        // Round rims touch at one point, on the line between the cores' nearest rim points.
        PairCase{"SideBySide", {0.49f, 0, 0}, 0, ContactQuery::Touching, {1, 0, 0}, -0.01f, 1},
        PairCase{"SideBySideOneHigher",
                 {0.46f, 0.03f, 0},
                 0,
                 ContactQuery::Touching,
                 {0.02f, 0.03f, 0},
                 std::sqrt(0.02f * 0.02f + 0.03f * 0.03f) - 2 * kRounding,
                 1},
        PairCase{"AboveOutOfReach", {0, 0.1f, 0}, 0, ContactQuery::Separated, {}, 0, 0},
        PairCase{"ApartOutOfReach", {0.6f, 0, 0}, 0, ContactQuery::Separated, {}, 0, 0},
        PairCase{"LeaningOnTheFace", {0, kLeaningHeight, 0}, 20, ContactQuery::Touching, {0, 1, 0}, -0.001f, 0},
        PairCase{"LeaningFarAbove", {0, kLeaningHeight + 0.05f, 0}, 20, ContactQuery::Separated, {}, 0, 0},
        // Sunk through each other by more than a coin's thickness: only the general algorithm can say.
        PairCase{"CrossedThrough", {0, 0, 0.05f}, 90, ContactQuery::Unsupported, {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoinPairRim, LeaningOverTheRimRestsOnTheRoundRim) {
    // Tilted 20°, the leaning coin's lowest rim point hangs past the lower core's edge, a little above it: it
    // rests on the lower coin's round rim, so the contact normal leans out from the face, and the gap is the
    // true distance between the coins, here found by walking both rims in tenths of a degree.
    const CoinGeometry lower = Coin({0, 0, 0});
    const CoinGeometry leaning = Coin({0, 0.112f, 0.06f}, 20);
    ContactList contacts;
    ASSERT_EQ(CoinPairContacts(leaning, lower, kReach, contacts), ContactQuery::Touching);
    ExpectOnTheLowerCoin(contacts, lower);
    bool rimContact = false;
    for (const SurfaceContact& contact : contacts) {
        rimContact |= contact.normalOnSecond.y() < 0.99f && contact.normalOnSecond.z() > 0.1f;
    }
    EXPECT_TRUE(rimContact);
    float nearest = 1e30f;
    for (int i = 0; i < 3600; ++i) {
        const float angle = 2.0f * SIMD_PI * static_cast<float>(i) / 3600.0f;
        for (const auto& [rim, face] : {std::pair{&leaning, &lower}, std::pair{&lower, &leaning}}) {
            const btMatrix3x3& basis = rim->pose.getBasis();
            const btVector3 point =
                rim->centre() + (basis.getColumn(0) * std::cos(angle) + basis.getColumn(2) * std::sin(angle)) * kCore;
            nearest = std::min(nearest, FromCore(*face, point));
        }
    }
    EXPECT_NEAR(DeepestGap(contacts), nearest - 2 * kRounding, 2e-4f);
}

TEST(CoinPairOrder, SwappingTheCoinsMirrorsTheContacts) {
    const CoinGeometry leaning = Coin({0, kLeaningHeight, 0}, 20);
    const CoinGeometry flat = Coin({0, 0, 0});
    ContactList leaningFirst;
    ContactList flatFirst;
    ASSERT_EQ(CoinPairContacts(leaning, flat, kReach, leaningFirst), ContactQuery::Touching);
    ASSERT_EQ(CoinPairContacts(flat, leaning, kReach, flatFirst), ContactQuery::Touching);
    ASSERT_EQ(leaningFirst.size(), flatFirst.size());
    EXPECT_NEAR(DeepestGap(flatFirst), DeepestGap(leaningFirst), 1e-5f);
    for (std::size_t i = 0; i < flatFirst.size(); ++i) {
        const SurfaceContact& mirrored = flatFirst[i];
        EXPECT_NEAR(mirrored.normalOnSecond.dot(-leaningFirst[i].normalOnSecond), 1.0f, 1e-5f);
        // The point on the leaning coin is the face point moved across the gap.
        const btVector3 onLeaning =
            leaningFirst[i].pointOnSecond + leaningFirst[i].normalOnSecond * leaningFirst[i].distance;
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
const BoxGeometry kFloor{Pose({0, -0.25f, 0}), {2, 0.25f, 2}};

TEST_P(CoinOnBox, RestsOnFacesEdgesAndCorners) {
    const BoxCase& c = GetParam();
    ContactList contacts;
    const ContactQuery query = CoinBoxContacts(Coin(c.coinPosition, c.coinTilt), kFloor, kReach, contacts);
    ASSERT_EQ(query, c.expected);
    if (query != ContactQuery::Touching) return;
    EXPECT_NEAR(DeepestGap(contacts), c.deepestGap, 1e-4f);
    for (const SurfaceContact& contact : contacts) {
        EXPECT_NEAR(contact.normalOnSecond.dot(c.normal), 1.0f, 1e-4f);
        EXPECT_LE(contact.distance, kReach);
        // On the box's surface: inside its bounds and on one of its faces.
        const btVector3 local = kFloor.pose.invXform(contact.pointOnSecond);
        EXPECT_LE(local.absolute().x(), 2.0f + 1e-4f);
        EXPECT_LE(local.absolute().z(), 2.0f + 1e-4f);
        EXPECT_NEAR(std::max({local.absolute().x() - 2.0f, local.absolute().y() - 0.25f, local.absolute().z() - 2.0f}),
                    0.0f, 1e-4f);
    }
}

// How far a rounded coin tilted by 30° reaches below its centre.
const float kTiltedReach = 0.5f * kCore + kRounding;

INSTANTIATE_TEST_SUITE_P(
    Cases, CoinOnBox,
    testing::Values(
        BoxCase{"FlatOnTheFloor", {0, 0.03f, 0}, 0, ContactQuery::Touching, {0, 1, 0}, 0.0f},
        BoxCase{"FlatSinking", {1, 0.02f, 1}, 0, ContactQuery::Touching, {0, 1, 0}, -0.01f},
        BoxCase{"TiltedOnItsRim", {0, kTiltedReach - 0.002f, 0}, 30, ContactQuery::Touching, {0, 1, 0}, -0.002f},
        BoxCase{"StandingAgainstTheSide", {2.25f, -0.25f, 0}, 90, ContactQuery::Touching, {1, 0, 0}, 0.0f},
        BoxCase{"HighAbove", {0, 0.5f, 0}, 0, ContactQuery::Separated, {}, 0},
        BoxCase{"OverhangingTheEdge", {1.9f, 0.03f, 0}, 0, ContactQuery::Touching, {0, 1, 0}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoinOnBoxEdge, OverhangingCoinIsHeldUpToTheEdge) {
    // The part of the face under the coin reaches the edge; a coin whose centre is over the floor must be held
    // there, not tipped over by a support that stops short of the edge.
    ContactList contacts;
    ASSERT_EQ(CoinBoxContacts(Coin({1.95f, 0.03f, 0}), kFloor, kReach, contacts), ContactQuery::Touching);
    float furthest = -1e30f;
    for (const SurfaceContact& contact : contacts) furthest = std::max(furthest, contact.pointOnSecond.x());
    EXPECT_NEAR(furthest, 2.0f, 1e-4f);
}

TEST(CoinOnBoxEdge, CoinTippingOverTheEdgeRestsItsFaceOnTheEdge) {
    // Tilted 20° down over the edge x = 2, its lower face 1 mm into the edge line.
    const float tilt = 20.0f;
    const btVector3 axis(std::sin(tilt * SIMD_PI / 180.0f), std::cos(tilt * SIMD_PI / 180.0f), 0);
    const btVector3 downSlope(axis.y(), -axis.x(), 0);
    const btVector3 centre = btVector3(2, 0, 0) + axis * (kRounding - 0.001f) + downSlope * 0.05f;
    const CoinGeometry coin = Coin(centre, -tilt, btVector3(0, 0, 1));
    ASSERT_NEAR(coin.axis().dot(axis), 1.0f, 1e-5f);
    ContactList contacts;
    ASSERT_EQ(CoinBoxContacts(coin, kFloor, kReach, contacts), ContactQuery::Touching);
    EXPECT_NEAR(DeepestGap(contacts), -0.001f, 1e-4f);
    for (const SurfaceContact& contact : contacts) {
        EXPECT_NEAR(contact.normalOnSecond.dot(axis), 1.0f, 1e-4f) << "the coin's own face carries it";
        EXPECT_NEAR(contact.pointOnSecond.x(), 2.0f, 1e-4f);
        EXPECT_NEAR(contact.pointOnSecond.y(), 0.0f, 1e-4f);
    }
    EXPECT_EQ(contacts.size(), 2u) << "where the edge crosses under the coin";
}

}  // namespace
