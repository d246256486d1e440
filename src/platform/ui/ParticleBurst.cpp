/*
 * Play appends particles at the element's origin, Update moves and ages them and drops the expired
 * ones, and Paint draws the rest as rotated quads. All three share one particle list, so bursts
 * can overlap.
 */
#include "platform/ui/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "platform/core/Time.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/UiResources.h"

void ParticleBurst::Play() {
    // The counter goes up before it is used, so each burst of this component gets a new seed,
    // repeatable for the same `seed`.
    std::minstd_rand generator(seed * 7919u + ++bursts);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(generator); };
    const float spread = spreadDegrees * std::numbers::pi_v<float> / 180.0f;
    for (int i = 0; i < count; ++i) {
        const float heading = std::numbers::pi_v<float> / 2.0f + uniform(-spread, spread);
        // The distribution needs lo <= hi, so a maximum below the minimum is raised to it.
        const float speed = uniform(speedMin, std::max(speedMin, speedMax));
        particles.push_back(Particle{glm::vec2(0.0f), glm::vec2(std::cos(heading), std::sin(heading)) * speed, 0.0f,
                                     uniform(-6.0f, 6.0f), uniform(0.0f, 6.2832f)});
    }
}

void ParticleBurst::Update() {
    const float step = Time::unscaledDeltaTime();
    for (Particle& particle : particles) {
        particle.velocity.y -= gravity * step;
        particle.position += particle.velocity * step;
        particle.angle += particle.spin * step;
        particle.age += step;
    }
    std::erase_if(particles, [this](const Particle& particle) { return particle.age >= lifetime; });
}

void ParticleBurst::Paint(DrawList2D& list, const UiPaintContext& context) const {
    const Texture2D* texture = context.resources ? context.resources->icons().Get(icon) : nullptr;
    for (const Particle& particle : particles) {
        const float life = lifetime > 0.0f ? particle.age / lifetime : 1.0f;
        // Full opacity until two thirds of the life, then a linear fade: at 0.9 it is 0.1 * 3 =
        // 0.3.
        const float fade = std::clamp((1.0f - life) * 3.0f, 0.0f, 1.0f);
        const glm::vec2 centre(context.toScreen * glm::vec3(particle.position, 1.0f));
        Quad2D quad = Quad2D::Rotated(centre, glm::vec2(particleSize * context.pixelsPerUnit), particle.angle,
                                      DrawColor(glm::vec4(glm::vec3(color), color.a * fade), context));
        quad.texture = texture;
        list.Add(quad);
    }
}
