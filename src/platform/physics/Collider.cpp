/*
 * Keeps the physics world in step with a collider's life. Each hook asks whether the collider
 * belongs to a Rigidbody: if so the whole body is rebuilt, otherwise its own static record is
 * built or removed. Without a current world the hooks do nothing.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return;
    if (Rigidbody* rigidbody = attachedRigidbody()) {
        world->RequestBuild(*rigidbody);
    } else {
        world->RequestBuild(*this);
    }
}

void Collider::OnDisable() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return;
    if (Rigidbody* rigidbody = attachedRigidbody(); rigidbody && !rigidbody->gameObject().isDestroyed()) {
        // The rebuild gathers enabled colliders only, so this one drops out of the body's shape.
        world->RequestBuild(*rigidbody);
    } else {
        world->Remove(*this);
    }
}

void Collider::OnRemovalRequested() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return;
    Rigidbody* rigidbody = attachedRigidbody();
    if (!rigidbody) {
        world->Remove(*this);
    } else if (&rigidbody->gameObject() != &gameObject() && !rigidbody->gameObject().isDestroyed()) {
        world->RequestBuild(*rigidbody);  // a part removed from a body that stays
    }
}
