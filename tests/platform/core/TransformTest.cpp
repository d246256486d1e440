/*
 * Checks rotation conversion and the pose arithmetic of parented objects. The angle cases go to a
 * quaternion, to degrees and back again, while the hierarchy tests build objects in a fresh
 * engine's scene and compare local poses with world poses. Most positions are compared with an
 * explicit tolerance because they pass through floating-point rotation.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace {

struct EulerCase {
    glm::vec3 degrees;
    const char* name;
};

class EulerRoundTrip : public testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, ReturnsTheSameRotation) {
    const glm::quat q = EulerDegrees(GetParam().degrees);
    const glm::quat back = EulerDegrees(ToEulerDegrees(q));
    // A quaternion and its negation are the same rotation, so the dot product may come out as 1 or
    // -1. Comparing rotations also lets the angles differ, as when 350 degrees returns as -10.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         testing::Values(EulerCase{{0, 0, 0}, "Identity"}, EulerCase{{0, 90, 0}, "Yaw"},
                                         EulerCase{{30, 45, 60}, "Mixed"}, EulerCase{{90, 10, 0}, "PitchUp"},
                                         EulerCase{{-20, 200, 350}, "Wrapped"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Transform, WorldPoseFollowsParentChain) {
    Engine engine;
    GameObject* parent = engine.scene().CreateObject("parent");
    parent->transform().SetPosition({1, 0, 0});
    parent->transform().SetRotation(EulerDegrees({0, 90, 0}));
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = engine.scene().CreateObject("child", parent);
    child->transform().SetLocalPosition({0, 0, 1});
    // The scale turns (0, 0, 1) into (0, 0, 2), the 90-degree yaw turns that into (2, 0, 0), and
    // the parent's position makes it (3, 0, 0).
    EXPECT_TRUE(NearlyEqual(child->transform().position(), {3, 0, 0}, 1e-5f));

    child->transform().SetPosition({1, 4, 0});
    // The world offset (0, 4, 0) lies along the yaw axis, so just the scale counts: 4 / 2 = 2.
    EXPECT_TRUE(NearlyEqual(child->transform().localPosition(), {0, 2, 0}, 1e-5f));
    EXPECT_TRUE(NearlyEqual(parent->transform().InverseTransformPoint(child->transform().position()),
                            child->transform().localPosition(), 1e-5f));
}

TEST(Transform, ReparentingKeepsWorldPoseAndSiblingOrder) {
    Engine engine;
    GameObject* a = engine.scene().CreateObject("a");
    GameObject* b = engine.scene().CreateObject("b");
    b->transform().SetPosition({0, 5, 0});
    GameObject* c = engine.scene().CreateObject("c");
    c->transform().SetPosition({1, 1, 1});
    a->transform().SetParent(b);
    c->transform().SetParent(b);
    EXPECT_TRUE(NearlyEqual(c->transform().position(), {1, 1, 1}));
    // A new child goes to the end of the list, so c comes after a.
    EXPECT_EQ(b->transform().GetChild(1), c);
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(b->transform().GetChild(0), c);
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
}

}  // namespace
