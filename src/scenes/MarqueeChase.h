#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

/// Chases light along the bulbs of a marquee: the mesh renderers of its object's children, in order, every
/// `spacing`-th one lit, the pattern stepping on every `stepSeconds` of real time (it runs on while the game is
/// paused, as a cabinet's lights do).
class MarqueeChase final : public ComponentT<MarqueeChase> {
public:
    glm::vec3 litEmission{1.0f, 0.62f, 0.22f};
    glm::vec3 dimEmission{0.08f, 0.04f, 0.02f};
    float litStrength = 1.6f;
    int spacing = 3;
    float stepSeconds = 0.15f;

protected:
    void Start() override;
    void Update() override;

private:
    void Show();

    float sinceStep = 0.0f;
    int phase = 0;
};
