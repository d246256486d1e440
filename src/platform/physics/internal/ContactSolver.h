#pragma once

#include <cstdint>
#include <vector>

#include <BulletDynamics/ConstraintSolver/btConstraintSolver.h>

#include "platform/physics/internal/ContactBatch.h"
#include "platform/physics/internal/SolverData.h"

/// Sequential impulses for the contact manifolds of a pile of thin bodies (see ContactBatch for the rows). The
/// manifolds are dealt into colours that share no moving body and solved four at a time. Penetration is
/// removed partly by separating speed and partly by separate position passes that move bodies without
/// speeding them up. Impulses persist in the manifold points from step to step and start the next solve.
class ContactSolver final : public btConstraintSolver {
public:
    explicit ContactSolver(ContactSolverSettings settings = {}) : settings(settings) {}

    btScalar solveGroup(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds, int manifoldCount,
                        btTypedConstraint** constraints, int constraintCount, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override;
    void reset() override {}
    btConstraintSolverType getSolverType() const override { return BT_SEQUENTIAL_IMPULSE_SOLVER; }

private:
    struct Contact {
        btPersistentManifold* manifold;
        int a;
        int b;
    };

    int SolverIndex(btCollisionObject& object);
    void AddBody(btCollisionObject& object, float inverseMass, const btMatrix3x3& inverseInertia,
                 const BodyVelocity& velocity);
    void DealIntoBatches(const ContactBatch::Setup& setup);
    void ApplyForces(float step);
    void WriteBack(const btContactSolverInfo& info);

    ContactSolverSettings settings;
    std::vector<btCollisionObject*> objects;  // by solver index; null for the fixed world at 0
    std::vector<BodyMass> masses;
    std::vector<BodyVelocity> velocities;
    std::vector<BodyVelocity> pushVelocities;
    std::vector<Contact> contacts;
    std::vector<ContactBatch> batches;
    std::vector<std::uint64_t> colourUse;  // per colour, a bit for each solver body already in it
    std::vector<int> colourOf;
    std::vector<int> order;  // contacts by colour, then by points
};
