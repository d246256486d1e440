#pragma once

#include <LinearMath/btMatrix3x3.h>
#include <LinearMath/btVector3.h>

/// How the contact solver iterates; the defaults are what the game ships with.
struct ContactSolverSettings {
    int velocityIterations = 10;
    int positionIterations = 4;  ///< passes that push sunk bodies apart by moving them
    float warmStart = 1.0f;      ///< share of last step's impulses applied first
    /// Share of a penetration turned into separating speed per step, up to a cap: a pile sunk into itself
    /// springs apart a little, as real coins do, instead of locking solid.
    float separationRate = 0.2f;
    float maxSeparationSpeed = 0.5f;    ///< m/s
    float pushRate = 0.2f;              ///< share of a penetration removed per step by moving, not by speed
    float allowedPenetration = 0.002f;  ///< m left alone, so resting contacts do not chatter
};

/// A body's velocity as the solver changes it: world space, m/s and rad/s.
struct BodyVelocity {
    btVector3 linear;
    btVector3 angular;
};

/// What a body resists an impulse with; zero for the fixed world and kinematic bodies.
struct BodyMass {
    float inverseMass = 0.0f;
    btMatrix3x3 inverseInertia;  ///< world space
};
