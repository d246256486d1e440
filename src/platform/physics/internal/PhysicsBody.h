#pragma once

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

class Collider;
class Rigidbody;

/// One Bullet collision object: a dynamic or kinematic body, or a static collider.
struct PhysicsBody {
    std::unique_ptr<btCollisionObject> object;
    btCollisionShape* shape = nullptr;
    std::vector<std::unique_ptr<btCollisionShape>> ownedShapes;  // compounds and hulls; the rest is shared
    std::vector<Handle<GameObject>> partObjects;                 // collider object of each compound child
    Handle<GameObject> owner;        // receives the collision enters
    Handle<Rigidbody> rigidbody;     // null for a static collider
    Handle<Collider> staticCollider;
    std::uint32_t serial = 0;        // creation order: the deterministic order of collision enters
    std::uint32_t syncedVersion = 0; // Transform pose version last written or read
    std::size_t index = 0;           // in Impl::bodies
    bool kinematic = false;
    bool compound = false;  // several parts, so several manifolds with one other body

    // A dynamic body that has been still for a while rests on its own, held as a fixed body, even while the
    // pile around it stays awake; anything moving that touches it wakes it.
    float mass = 0.0f;
    btVector3 localInertia{0, 0, 0};
    float stillSeconds = 0.0f;
    bool resting = false;

    btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
    bool dynamic() const { return rigid() && !kinematic; }

    void Rest() {
        btRigidBody* body = rigid();
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        body->updateInertiaTensor();
        body->setActivationState(ISLAND_SLEEPING);
        resting = true;
    }

    /// Also the way to wake a body that Bullet put to sleep with its island.
    void Wake() {
        btRigidBody* body = rigid();
        if (resting) {
            body->setMassProps(mass, localInertia);
            body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
            body->updateInertiaTensor();
            resting = false;
        }
        stillSeconds = 0.0f;
        body->activate(true);
    }
};
