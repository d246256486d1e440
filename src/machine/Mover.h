#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

/// The pusher: slides between pos2 and pos1 and back as a triangle wave of its own stroke. The stroke advances
/// with the physics steps while the pusher is switched on, so the pusher moves as far in each step as it does at
/// a steady 60 frames a second whatever the frame's length, and it carries on from where it stood.
class Mover final : public ComponentT<Mover> {
public:
    glm::vec3 pos1{0.0f};  ///< world; reached at phase 1
    glm::vec3 pos2{0.0f};  ///< world; where the stroke starts, at phase 0
    float speed = 0.5f;    ///< legs per second: a full back-and-forth takes 2 / speed seconds

    /// Where the pusher stands at `phase` legs into its stroke (any value: the stroke repeats every 2 legs).
    glm::vec3 PositionAt(double phase) const;
    /// How far the stroke has gone in its back-and-forth, in legs: 0 at pos2, 1 at pos1, just under 2 on the way
    /// back to pos2.
    double Phase() const { return strokePhase; }
    /// Carries on from `phase` legs (folded into 0..2) and stands the pusher there at once.
    void SetPhase(double phase);

protected:
    void OnEnable() override;
    void FixedUpdate() override;

private:
    double strokePhase = 0.0;
};
