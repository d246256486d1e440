#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

/// The particles of the level-up effect in the machine: each child of the object is a spark thrown up in a
/// fountain that falls back, spinning and shrinking, until it goes out. The sparks draw from their own sequence,
/// leaving the game's random draws alone.
class LevelUpSparkles final : public ComponentT<LevelUpSparkles> {
public:
    float speedMin = 3.0f;  ///< world units per second
    float speedMax = 6.0f;
    float spreadDegrees = 40.0f;  ///< from straight up
    float gravity = 7.0f;         ///< world units per second squared
    float lifetime = 2.4f;        ///< seconds until a spark goes out
    std::uint32_t seed = 7;

protected:
    void Start() override;
    void Update() override;

private:
    struct Spark {
        glm::vec3 velocity;
        glm::vec3 spinAxis;
        float spinSpeed;  // degrees per second
        glm::vec3 scale;
    };

    std::vector<Spark> sparks;  // one per child, in child order
    float age = 0.0f;
};
