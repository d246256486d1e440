#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class GameObject;

/// Drops copies of its templates from above the playfield at a steady rate, up to a limit: the demo's way of
/// showing coins fall, land and pile up.
class CoinRain final : public ComponentT<CoinRain> {
public:
    /// Drawn from at random; the first one `commonShare` of the time, the others evenly.
    std::vector<Handle<GameObject>> templates;
    float commonShare = 0.8f;
    float interval = 0.12f;  ///< game seconds between drops
    int maxDrops = 40;
    glm::vec3 areaMin{-2.0f, 4.0f, -2.0f};  ///< drops start inside this box
    glm::vec3 areaMax{2.0f, 6.0f, 2.0f};

    int dropped() const { return dropCount; }

protected:
    void Update() override;

private:
    void Drop();

    float sinceDrop = 0.0f;
    int dropCount = 0;
};
