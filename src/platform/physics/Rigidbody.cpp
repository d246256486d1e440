/*
 * Passes pushes and velocities to the live Bullet body when there is one, and otherwise gathers
 * them in the pending fields, so an object can be set moving before its first step. Enabling asks
 * the world to build the body and disabling asks it to remove it. Writes go through one helper
 * that wakes the body first, while reads leave its sleep alone.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/PhysicsBody.h"

// Copies the settings only: the body pointer stays null and the pending values zero, so a copy
// neither shares the original's body nor inherits its motion.
Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentT<Rigidbody>(other),
      mass(other.mass),
      linearDamping(other.linearDamping),
      angularDamping(other.angularDamping),
      isKinematic(other.isKinematic),
      useGravity(other.useGravity),
      continuousCollision(other.continuousCollision),
      sleepLinearSpeed(other.sleepLinearSpeed),
      sleepAngularSpeed(other.sleepAngularSpeed) {}

Rigidbody::~Rigidbody() {
    if (body) PhysicsWorld::Current()->Remove(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->RequestBuild(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Remove(*this);
}

void Rigidbody::OnRemovalRequested() { OnDisable(); }

// The live Bullet body, woken first so what is done to it takes effect; null before it joins the world.
btRigidBody* Rigidbody::AwakeBody() {
    if (!body) return nullptr;
    if (!isKinematic) body->Wake();
    return body->rigid();
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    // The push is dropped, not queued, so it does not reappear if the body later turns dynamic.
    if (isKinematic) return;
    // Needed only while no body exists: an impulse of 6 at mass 2 queues 3 m/s, and a mass of zero
    // or less queues nothing.
    const float inverseMass = mass > 0.0f ? 1.0f / mass : 0.0f;
    btRigidBody* rigid = AwakeBody();
    switch (mode) {
        case ForceMode::Force:
            if (rigid) rigid->applyCentralForce(ToBt(force)); else pendingForce += force;
            break;
        case ForceMode::Acceleration:
            // Bullet divides a force by the mass, so multiplying here cancels that out.
            if (rigid) rigid->applyCentralForce(ToBt(force * mass)); else pendingForce += force * mass;
            break;
        case ForceMode::Impulse:
            if (rigid) rigid->applyCentralImpulse(ToBt(force)); else pendingVelocity += force * inverseMass;
            break;
        case ForceMode::VelocityChange:
            if (rigid) rigid->setLinearVelocity(rigid->getLinearVelocity() + ToBt(force)); else pendingVelocity += force;
            break;
    }
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    if (isKinematic) return;
    btRigidBody* rigid = AwakeBody();
    const bool atOnce = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    if (!rigid) {
        if (atOnce) pendingAngularVelocity += torque; else pendingTorque += torque;
        return;
    }
    if (mode == ForceMode::Impulse) {
        rigid->applyTorqueImpulse(ToBt(torque));
    } else if (mode == ForceMode::VelocityChange) {
        rigid->setAngularVelocity(rigid->getAngularVelocity() + ToBt(torque));
    } else {
        rigid->applyTorque(ToBt(torque));
    }
}

glm::vec3 Rigidbody::velocity() const {
    // Bypasses AwakeBody, so polling the velocity cannot keep a body from sleeping.
    const btRigidBody* rigid = body ? body->rigid() : nullptr;
    return rigid ? ToGlm(rigid->getLinearVelocity()) : pendingVelocity;
}

void Rigidbody::SetVelocity(glm::vec3 value) {
    if (btRigidBody* rigid = AwakeBody()) {
        rigid->setLinearVelocity(ToBt(value));
    } else {
        // Replaces whatever velocity was queued before, but leaves any pending force in place.
        pendingVelocity = value;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    const btRigidBody* rigid = body ? body->rigid() : nullptr;
    return rigid ? ToGlm(rigid->getAngularVelocity()) : pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(glm::vec3 value) {
    if (btRigidBody* rigid = AwakeBody()) {
        rigid->setAngularVelocity(ToBt(value));
    } else {
        pendingAngularVelocity = value;
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (isKinematic == kinematic) return;
    isKinematic = kinematic;
    PhysicsWorld* world = PhysicsWorld::Current();
    // A disabled body needs no request here, because OnEnable makes one later with the new flag.
    if (world && isActiveAndEnabled()) world->RequestBuild(*this);
}

bool Rigidbody::IsSleeping() const {
    // A body can rest on its own while Bullet still counts its island as awake, so both states are
    // checked.
    return body && (body->resting || body->object->getActivationState() == ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() { AwakeBody(); }

void Rigidbody::Sleep() {
    // Without a body the call is forgotten, not queued.
    if (body && !isKinematic && !body->resting) body->Rest();
}
