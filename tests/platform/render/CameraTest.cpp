/*
 * Checks the camera's conversion between screen pixels and world rays, and how Camera::main picks
 * a camera. The ray tests run once for each pose, so a mistake that cancels out in an unrotated
 * camera still shows. Screen size is static and shared by all cameras, so tests that depend on it
 * set it first. The Camera::main tests build small scenes and change tags, enabled flags and
 * lifetimes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"

namespace {

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
// clamp prevents that.
float AngleDegrees(glm::vec3 a, glm::vec3 b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

struct Pose {
    const char* name;
    glm::vec3 position;
    glm::vec3 euler;  // degrees
};

// Looking back and down at a playfield from in front of it, and a few plain poses.
class CameraRays : public testing::TestWithParam<Pose> {
protected:
    // On a 540 x 960 screen the centre pixel is (270, 480), the point the tests below use.
    void SetUp() override {
        Screen::SetSize(540, 960);
        GameObject* object = engine.scene().CreateObject("camera");
        object->transform().SetPosition(GetParam().position);
        object->transform().SetEulerAngles(GetParam().euler);
        camera = object->AddComponent<Camera>();
        camera->fieldOfView = 50.0f;
    }

    Engine engine;
    Camera* camera = nullptr;
};

TEST_P(CameraRays, CentreRayIsForwardFromTheNearPlane) {
    const Ray ray = camera->ScreenPointToRay({270.0f, 480.0f});
    const Transform& pose = camera->transform();
    EXPECT_TRUE(NearlyEqual(ray.direction, pose.forward(), 1e-5f));
    // The ray starts on the near plane, not at the camera's position.
    EXPECT_TRUE(NearlyEqual(ray.origin, pose.position() + pose.forward() * camera->nearClipPlane, 1e-4f));
}

TEST_P(CameraRays, EdgesMatchTheFieldOfView) {
    const Transform& pose = camera->transform();
    const float halfVertical = camera->fieldOfView * 0.5f;
    // The field of view is vertical, and the aspect scales the tangent, not the angle. With 50
    // degrees and 540/960 = 0.5625, tan(25) is 0.466, times 0.5625 is 0.262, so the half width is
    // about 14.7 degrees rather than 14.06.
    const float halfHorizontal = glm::degrees(std::atan(std::tan(glm::radians(halfVertical)) * Camera::aspect()));
    const Ray top = camera->ScreenPointToRay({270.0f, 960.0f});
    const Ray bottom = camera->ScreenPointToRay({270.0f, 0.0f});
    const Ray right = camera->ScreenPointToRay({540.0f, 480.0f});
    EXPECT_NEAR(AngleDegrees(top.direction, pose.forward()), halfVertical, 1e-3f);
    EXPECT_NEAR(AngleDegrees(bottom.direction, pose.forward()), halfVertical, 1e-3f);
    EXPECT_NEAR(AngleDegrees(right.direction, pose.forward()), halfHorizontal, 1e-3f);
    EXPECT_GT(glm::dot(top.direction, pose.up()), 0.0f) << "screen y grows upwards";
    EXPECT_LT(glm::dot(bottom.direction, pose.up()), 0.0f);
    EXPECT_GT(glm::dot(right.direction, pose.right()), 0.0f) << "screen x grows to the camera's right";

    const Ray corner = camera->ScreenPointToRay({540.0f, 960.0f});
    // Undoing the camera's rotation gives a direction with z forward. Dividing by z then gives the
    // slopes, which at a corner must equal those of both edges at once.
    const glm::vec3 local = glm::inverse(pose.rotation()) * corner.direction;
    EXPECT_NEAR(local.y / local.z, std::tan(glm::radians(halfVertical)), 1e-4f);
    EXPECT_NEAR(local.x / local.z, std::tan(glm::radians(halfVertical)) * Camera::aspect(), 1e-4f);
}

TEST_P(CameraRays, WorldToScreenPointInvertsTheRay) {
    for (const glm::vec2 pixel : {glm::vec2(12.0f, 30.0f), glm::vec2(500.0f, 900.0f), glm::vec2(270.0f, 480.0f)}) {
        const Ray ray = camera->ScreenPointToRay(pixel);
        const glm::vec3 world = ray.GetPoint(7.5f);
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        EXPECT_NEAR(screen.x, pixel.x, 1e-2f);
        EXPECT_NEAR(screen.y, pixel.y, 1e-2f);
        // The z result is the depth along the camera's forward axis, not the distance along the
        // ray, so off-centre pixels give less than the distance.
        EXPECT_NEAR(screen.z, glm::dot(world - camera->transform().position(), camera->transform().forward()), 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraRays,
                         testing::Values(Pose{"Identity", {0, 0, 0}, {0, 0, 0}},
                                         Pose{"AboveTheTrough", {0, 9, 12}, {50, 180, 0}},
                                         Pose{"Rolled", {3, -2, 1}, {10, 30, 45}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraAspect, FollowsTheScreen) {
    Engine engine;
    Camera* camera = engine.scene().CreateObject("camera")->AddComponent<Camera>();
    Screen::SetSize(1000, 500);
    const Ray right = camera->ScreenPointToRay({1000.0f, 250.0f});
    // The screen is 1000 x 500, so the aspect is 2, and the right edge's slope is twice that of
    // the top edge.
    const float expected = std::tan(glm::radians(camera->fieldOfView * 0.5f)) * 2.0f;
    EXPECT_NEAR(right.direction.x / right.direction.z, expected, 1e-4f);
    // Puts the shared screen size back to the one the ray tests use.
    Screen::SetSize(540, 960);
}

class CameraMain : public testing::Test {
protected:
    Camera* AddCamera(const char* name, const char* tag) {
        GameObject* object = engine.scene().CreateObject(name);
        object->tag = tag;
        return object->AddComponent<Camera>();
    }
    Engine engine;
};

// Among tagged cameras the first one created wins. A disabled component and an inactive object are
// both passed over, and enabling the first camera again gives it back its place.
TEST_F(CameraMain, IsTheFirstEnabledTaggedCamera) {
    Camera* untagged = AddCamera("ui", "Untagged");
    Camera* first = AddCamera("first", "MainCamera");
    Camera* second = AddCamera("second", "MainCamera");
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never main: " << untagged->gameObject().name;
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);
}

TEST_F(CameraMain, IsMissingOnceItsObjectIsRemoved) {
    Camera* camera = AddCamera("main", "MainCamera");
    ASSERT_EQ(Camera::main(), camera);
    Destroy(&camera->gameObject());
    // The check comes after a full frame, so it covers the state once the removal has been carried
    // out.
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(Camera::main(), nullptr);
}

// The template has the right tag and an enabled camera, so only being a template keeps it out. Its
// copy takes over both and becomes main at once.
TEST(CameraTemplates, ATemplateCameraIsNeverMain) {
    Engine engine;
    GameObject* source = engine.scene().CreateTemplate("camera");
    source->tag = "MainCamera";
    source->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* copy = Instantiate(*source);
    EXPECT_EQ(Camera::main(), copy->GetComponent<Camera>());
}

}  // namespace
