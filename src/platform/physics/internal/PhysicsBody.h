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

    btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
};
