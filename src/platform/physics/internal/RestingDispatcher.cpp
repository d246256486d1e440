#include "platform/physics/internal/RestingDispatcher.h"

#include "platform/physics/internal/PhysicsBody.h"

bool RestingDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
    if (!body0->isActive() && !body1->isActive()) {
        const auto* a = static_cast<const PhysicsBody*>(body0->getUserPointer());
        const auto* b = static_cast<const PhysicsBody*>(body1->getUserPointer());
        if (!a || !b || a->carrier == b->carrier) return false;
    }
    return body0->checkCollideWith(body1) && body1->checkCollideWith(body0);
}
