#include "platform/physics/internal/ContactSolver.h"

#include <algorithm>
#include <array>

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btContactSolverInfo.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btTransformUtil.h>

#include "platform/core/Assert.h"

namespace {

constexpr int kFixed = 0;     // solver index of everything that does not move: static colliders and resting bodies
constexpr int kColours = 16;  // a coin deep in a pile touches about ten others

const btMatrix3x3 kNoInertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
const BodyVelocity kStill{btVector3(0, 0, 0), btVector3(0, 0, 0)};

}  // namespace

void ContactSolver::AddBody(btCollisionObject& object, float inverseMass, const btMatrix3x3& inverseInertia,
                            const BodyVelocity& velocity) {
    object.setCompanionId(static_cast<int>(objects.size()));
    objects.push_back(&object);
    masses.push_back({inverseMass, inverseInertia});
    velocities.push_back(velocity);
    pushVelocities.push_back(kStill);
}

int ContactSolver::SolverIndex(btCollisionObject& object) {
    const int id = object.getCompanionId();
    if (id > kFixed && id < static_cast<int>(objects.size()) && objects[static_cast<std::size_t>(id)] == &object) {
        return id;
    }
    const btRigidBody* body = btRigidBody::upcast(&object);
    if (!body || !body->isKinematicObject()) return kFixed;
    // A kinematic body moves but takes no impulse: a body of infinite mass with its own velocity.
    AddBody(object, 0.0f, kNoInertia, {body->getLinearVelocity(), body->getAngularVelocity()});
    return object.getCompanionId();
}

// Greedy colouring: a contact takes the first colour that holds neither of its moving bodies, so the four of a
// batch never write the same body. The fixed world and kinematic bodies take no impulse and may repeat. The few
// contacts no colour takes are solved one to a batch, after the rest.
void ContactSolver::DealIntoBatches(const ContactBatch::Setup& setup) {
    const std::size_t words = (objects.size() + 63) / 64;
    colourUse.assign(kColours * words, 0);
    colourOf.assign(contacts.size(), kColours);
    const auto moving = [this](int body) { return masses[static_cast<std::size_t>(body)].inverseMass > 0.0f; };
    for (std::size_t c = 0; c < contacts.size(); ++c) {
        const Contact& contact = contacts[c];
        for (int colour = 0; colour < kColours; ++colour) {
            std::uint64_t* use = &colourUse[static_cast<std::size_t>(colour) * words];
            const auto taken = [use](int body) { return (use[body >> 6] >> (body & 63)) & 1u; };
            if ((moving(contact.a) && taken(contact.a)) || (moving(contact.b) && taken(contact.b))) continue;
            if (moving(contact.a)) use[contact.a >> 6] |= std::uint64_t{1} << (contact.a & 63);
            if (moving(contact.b)) use[contact.b >> 6] |= std::uint64_t{1} << (contact.b & 63);
            colourOf[c] = colour;
            break;
        }
    }
    // Within a colour, manifolds with as many points share batches, so no lane waits on another's extra points.
    constexpr int kKinds = (kColours + 1) * (ContactBatch::kPoints + 1);
    std::array<int, kKinds + 1> first{};
    const auto kindOf = [&](std::size_t c) {
        const int points = std::min(contacts[c].manifold->getNumContacts(), ContactBatch::kPoints);
        return colourOf[c] * (ContactBatch::kPoints + 1) + (ContactBatch::kPoints - points);
    };
    for (std::size_t c = 0; c < contacts.size(); ++c) ++first[static_cast<std::size_t>(kindOf(c)) + 1];
    for (int kind = 0; kind < kKinds; ++kind) {
        first[static_cast<std::size_t>(kind) + 1] += first[static_cast<std::size_t>(kind)];
    }
    order.resize(contacts.size());
    for (std::size_t c = 0; c < contacts.size(); ++c) {
        order[static_cast<std::size_t>(first[static_cast<std::size_t>(kindOf(c))]++)] = static_cast<int>(c);
    }
    batches.clear();
    int lane = 0;
    int laneColour = -1;
    for (const int c : order) {
        const Contact& contact = contacts[static_cast<std::size_t>(c)];
        const int colour = colourOf[static_cast<std::size_t>(c)];
        // A new colour starts a new batch; the uncoloured ones get one each.
        if (colour != laneColour || colour == kColours) lane = 0;
        laneColour = colour;
        if (lane == 0) batches.emplace_back();
        batches.back().Load(lane, *contact.manifold, contact.a, contact.b, setup);
        lane = (lane + 1) % ContactBatch::kLanes;
    }
}

void ContactSolver::ApplyForces(float step) {
    for (std::size_t i = 1; i < objects.size(); ++i) {
        if (masses[i].inverseMass == 0.0f) continue;
        const btRigidBody& body = *btRigidBody::upcast(objects[i]);
        velocities[i].linear += body.getTotalForce() * (masses[i].inverseMass * step);
        velocities[i].angular += masses[i].inverseInertia * body.getTotalTorque() * step;
        if (body.getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) {
            velocities[i].angular += body.computeGyroscopicImpulseImplicit_Body(step);
        }
    }
}

void ContactSolver::WriteBack(const btContactSolverInfo& info) {
    for (const ContactBatch& batch : batches) batch.Store();
    for (std::size_t i = 1; i < objects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(objects[i]);
        body->setCompanionId(-1);
        if (masses[i].inverseMass == 0.0f) continue;
        body->setLinearVelocity(velocities[i].linear);
        body->setAngularVelocity(velocities[i].angular);
        const BodyVelocity& push = pushVelocities[i];
        if (push.linear.isZero() && push.angular.isZero()) continue;
        btTransform moved;
        btTransformUtil::integrateTransform(body->getWorldTransform(), push.linear,
                                            push.angular * info.m_splitImpulseTurnErp, info.m_timeStep, moved);
        body->setWorldTransform(moved);
    }
}

btScalar ContactSolver::solveGroup(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds,
                                   int manifoldCount, btTypedConstraint** /*constraints*/, int constraintCount,
                                   const btContactSolverInfo& info, btIDebugDraw* /*debugDrawer*/,
                                   btDispatcher* /*dispatcher*/) {
    LB_ASSERT(constraintCount == 0);  // the engine makes no joints
    objects.assign(1, nullptr);
    masses.assign(1, {0.0f, kNoInertia});
    velocities.assign(1, kStill);
    pushVelocities.assign(1, kStill);
    contacts.clear();
    for (int i = 0; i < bodyCount; ++i) {
        btRigidBody* body = btRigidBody::upcast(bodies[i]);
        if (!body || body->getInvMass() == 0.0f) continue;
        AddBody(*body, body->getInvMass(), body->getInvInertiaTensorWorld(),
                {body->getLinearVelocity(), body->getAngularVelocity()});
    }
    for (int i = 0; i < manifoldCount; ++i) {
        btPersistentManifold& manifold = *manifolds[i];
        if (manifold.getNumContacts() == 0) continue;
        const int a = SolverIndex(*const_cast<btCollisionObject*>(manifold.getBody0()));
        const int b = SolverIndex(*const_cast<btCollisionObject*>(manifold.getBody1()));
        if (a != kFixed || b != kFixed) contacts.push_back({&manifold, a, b});
    }
    // Rows are built from the speeds the bodies arrive with: bounces are judged by them.
    DealIntoBatches(
        {masses.data(), velocities.data(), &settings, info.m_timeStep, info.m_restitutionVelocityThreshold});
    ApplyForces(info.m_timeStep);
    for (const ContactBatch& batch : batches) batch.WarmStart(velocities.data());
    for (int iteration = 0; iteration < settings.velocityIterations; ++iteration) {
        for (ContactBatch& batch : batches) batch.SolveVelocities(velocities.data());
    }
    for (int iteration = 0; iteration < settings.positionIterations; ++iteration) {
        for (ContactBatch& batch : batches) batch.SolvePositions(pushVelocities.data());
    }
    WriteBack(info);
    return 0.0f;
}
