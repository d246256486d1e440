/*
 * Moves the object's children as a fountain of sparks. Start draws a velocity, spin and starting
 * scale for each child, and Update integrates them by frame time; sparks and children are matched
 * by index, so the child order must not change.
 */
#include "progression/LevelUpSparkles.h"

#include <random>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void LevelUpSparkles::Start() {
    std::minstd_rand draws(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float spread = glm::radians(spreadDegrees);
    for (const GameObject* child : transform().children()) {
        const float tilt = spread * unit(draws);
        const float heading = glm::two_pi<float>() * unit(draws);
        // A unit vector around straight up: tilt 0 gives (0, 1, 0), and heading turns it about the
        // vertical.
        const glm::vec3 direction{std::sin(tilt) * std::cos(heading), std::cos(tilt),
                                  std::sin(tilt) * std::sin(heading)};
        const float speed = speedMin + (speedMax - speedMin) * unit(draws);
        // The 0.1 offset keeps the vector from being zero, which could not be normalized.
        const glm::vec3 axis = glm::normalize(glm::vec3(unit(draws), unit(draws), unit(draws)) + glm::vec3(0.1f));
        sparks.push_back({direction * speed, axis, 180.0f + 360.0f * unit(draws), child->transform().localScale()});
    }
}

void LevelUpSparkles::Update() {
    const float step = Time::deltaTime();
    age += step;
    // Falls from 1 to 0 over the lifetime: at age 1.2 of 2.4 it is 0.5, so sparks are half size.
    const float remaining = glm::clamp(1.0f - age / lifetime, 0.0f, 1.0f);
    const auto& children = transform().children();
    for (std::size_t i = 0; i < sparks.size() && i < children.size(); ++i) {
        Spark& spark = sparks[i];
        Transform& pose = children[i]->transform();
        if (remaining == 0.0f) {
            children[i]->SetActive(false);
            continue;
        }
        spark.velocity.y -= gravity * step;
        pose.SetLocalPosition(pose.localPosition() + spark.velocity * step);
        pose.SetLocalRotation(glm::angleAxis(glm::radians(spark.spinSpeed * step), spark.spinAxis) *
                              pose.localRotation());
        // Scaled from the stored starting size, so the shrinking does not compound between frames.
        pose.SetLocalScale(spark.scale * remaining);
    }
}
