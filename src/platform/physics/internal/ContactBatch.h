#pragma once

#include <array>

#include "platform/physics/internal/SolverData.h"

class btManifoldPoint;
class btPersistentManifold;

/// Four contact manifolds that share no moving body, solved side by side: each number of a row is kept for all
/// four at once, so one instruction works on four contacts. Each contact point has one non-penetration row;
/// friction acts once per manifold, at the centre of its points, as two tangent rows held inside one friction
/// circle and a twist row about the normal. Lanes left empty hold rows that do nothing.
class ContactBatch {
public:
    static constexpr int kLanes = 4;
    static constexpr int kPoints = 4;  ///< most points a manifold keeps

    /// What building a lane's rows needs to know of the bodies and the step.
    struct Setup {
        const BodyMass* masses;
        const BodyVelocity* velocities;  ///< as the bodies arrive, before this step's forces
        const ContactSolverSettings* settings;
        float step;                  ///< s
        float restitutionThreshold;  ///< m/s below which nothing bounces
    };

    /// Starts an empty batch.
    ContactBatch();
    /// Fills `lane` with a manifold's rows, its bodies being solver bodies `a` and `b`, and last step's impulses.
    void Load(int lane, btPersistentManifold& manifold, int a, int b, const Setup& setup);
    /// Applies the impulses the lanes start from.
    void WarmStart(BodyVelocity* velocities) const;
    /// One pass of non-penetration, then friction held by the normal impulses just found.
    void SolveVelocities(BodyVelocity* velocities);
    /// One pass pushing penetrating points apart, on the pseudo velocities that move bodies without speed.
    void SolvePositions(BodyVelocity* pushVelocities);
    /// Keeps the impulses in the manifold points, to start the next step from.
    void Store() const;

    using Lanes = float __attribute__((vector_size(16)));
    struct LaneVector {
        Lanes x, y, z;
    };
    struct LaneRow {
        LaneVector direction, armA, armB, turnA, turnB;
        Lanes inverseK;
    };

private:
    struct LanePoint {
        LaneRow row;
        Lanes target;      // relative normal speed the solve aims for (m/s, positive separates)
        Lanes pushTarget;  // pseudo speed that removes part of the penetration
        Lanes impulse;
        Lanes pushImpulse;
        Lanes lever;  // distance from the friction centre, for the twist limit
    };

    std::array<int, kLanes> a;
    std::array<int, kLanes> b;
    std::array<std::array<btManifoldPoint*, kPoints>, kLanes> sources;  // null where a lane has fewer points
    std::array<int, kLanes> pointsOf;
    int pointCount = 0;  // most points of any lane
    Lanes inverseMassA, inverseMassB, friction;
    Lanes twistInverseK, tangentImpulse1, tangentImpulse2, twistImpulse;
    LaneRow tangent1, tangent2;
    LaneVector normal, twistTurnA, twistTurnB;
    std::array<LanePoint, kPoints> points;
};
