#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

/// The pusher: slides between pos2 and pos1 and back as a triangle wave of the game clock.
class Mover final : public ComponentT<Mover> {
public:
    glm::vec3 pos1{0.0f};  ///< world; reached at clock 1 / speed
    glm::vec3 pos2{0.0f};  ///< world; where the pusher stands at clock 0
    float speed = 0.5f;    ///< legs per second: a full back-and-forth takes 2 / speed seconds

    /// Where the pusher stands at game clock `clockSeconds`.
    glm::vec3 PositionAt(double clockSeconds) const;

protected:
    void Update() override;
};
