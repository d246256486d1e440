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
    std::size_t index = 0;           // in Impl::bodies, and the object's user index
    bool kinematic = false;
    bool compound = false;  // several parts, so several manifolds with one other body

    // A dynamic body that has been still for a while rests on its own, held as a fixed body, even while the
    // pile around it stays awake; anything moving that touches it wakes it.
    float mass = 0.0f;
    btVector3 localInertia{0, 0, 0};
    float stillSeconds = 0.0f;
    bool resting = false;

    // A body still relative to a moving kinematic body it lies on (or on what rests on one) rests carried by it:
    // moved by the carrier's motion each step, and seen by the solver as a body moving with it.
    PhysicsBody* carrier = nullptr;
    PhysicsBody* stillBeside = nullptr;  // the carrier stillSeconds counts against; null for the world
    btTransform stillPose = btTransform::getIdentity();  // where it lay when the count began, on that carrier or not
    btTransform lastPose = btTransform::getIdentity();  // a kinematic body's pose before this step moved it
    btVector3 stepLinear{0, 0, 0};                       // and its speeds over this step
    btVector3 stepAngular{0, 0, 0};

    btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
    bool dynamic() const { return rigid() && !kinematic; }

    /// Held still in the world, or carried by `carriedBy`.
    void Rest(PhysicsBody* carriedBy = nullptr) {
        btRigidBody* body = rigid();
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        body->updateInertiaTensor();
        body->setActivationState(ISLAND_SLEEPING);
        resting = true;
        if (carriedBy) {
            // Kinematic, so what touches it meets its carrier's speed rather than a fixed post.
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            carrier = carriedBy;
            const btRigidBody& moving = *carriedBy->rigid();
            body->setLinearVelocity(SpeedOnCarrier(moving.getLinearVelocity(), moving.getAngularVelocity()));
            body->setAngularVelocity(moving.getAngularVelocity());
        } else {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }

    /// How fast a carried body moves where it is, its carrier moving at `linear` and turning at `angular`.
    btVector3 SpeedOnCarrier(const btVector3& linear, const btVector3& angular) const {
        const btVector3 offset =
            object->getWorldTransform().getOrigin() - carrier->object->getWorldTransform().getOrigin();
        return linear + angular.cross(offset);
    }

    /// Also the way to wake a body that Bullet put to sleep with its island.
    void Wake() {
        btRigidBody* body = rigid();
        if (resting) {
            body->setMassProps(mass, localInertia);
            body->setCollisionFlags(body->getCollisionFlags() &
                                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT));
            body->updateInertiaTensor();
            resting = false;
            carrier = nullptr;
        }
        stillSeconds = 0.0f;
        body->activate(true);
    }
};
