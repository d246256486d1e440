#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/Graphic.h"
#include "platform/ui/IconKind.h"

/// A burst of small sprites (coins, by default) thrown up from the element's pivot, falling and fading over
/// the interface. Runs on real time, so it plays on while the game is paused. It never takes the pointer.
class ParticleBurst final : public ComponentT<ParticleBurst, Graphic> {
public:
    int count = 18;
    IconKind icon = IconKind::Coin;
    float particleSize = 56.0f;  ///< canvas units
    float speedMin = 600.0f;     ///< canvas units per second
    float speedMax = 1300.0f;
    float spreadDegrees = 70.0f;  ///< either side of straight up
    float gravity = 2600.0f;      ///< canvas units per second squared, downwards
    float lifetime = 1.0f;        ///< seconds; the last third fades out
    std::uint32_t seed = 1;       ///< each burst draws from its own sequence, leaving the game's random draws alone

    ParticleBurst() { raycastTarget = false; }

    /// Starts a new burst (the particles of an earlier one fly on).
    void Play();
    std::size_t liveParticles() const { return particles.size(); }

    void Paint(DrawList2D& list, const UiPaintContext& context) const override;

private:
    struct Particle {
        glm::vec2 position;  // element frame, canvas units
        glm::vec2 velocity;
        float age;
        float spin;  // radians per second
        float angle;
    };

    void Update() override;

    std::vector<Particle> particles;
    std::uint32_t bursts = 0;
};
