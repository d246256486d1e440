/*
 * Forwards to the current PhysicsWorld. Without one, a raycast returns false and leaves `hit`
 * untouched, and a layer change is dropped.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
    const PhysicsWorld* world = PhysicsWorld::Current();
    return world && world->Raycast(ray, hit, maxDistance, layerMask);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->IgnoreLayerCollision(a, b, ignore);
}
