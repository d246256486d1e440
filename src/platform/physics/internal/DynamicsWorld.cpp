#include "platform/physics/internal/DynamicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btCylinderShape.h>

namespace {

// Bounds of a shape at a pose: a y-axis cylinder by its own shape, its core cylinder grown by its margin on every
// side; anything else as Bullet bounds it.
void BoundsAt(const btCollisionShape& shape, const btTransform& pose, btVector3& low, btVector3& high) {
    if (shape.getShapeType() != CYLINDER_SHAPE_PROXYTYPE ||
        static_cast<const btCylinderShape&>(shape).getUpAxis() != 1) {
        shape.getAabb(pose, low, high);
        return;
    }
    const auto& cylinder = static_cast<const btCylinderShape&>(shape);
    const btVector3 core = cylinder.getHalfExtentsWithoutMargin();
    const btVector3 axis = pose.getBasis().getColumn(1);
    btVector3 extent;
    for (int k = 0; k < 3; ++k) {
        extent[k] = core.y() * std::fabs(axis[k]) + core.x() * std::sqrt(std::max(1.0f - axis[k] * axis[k], 0.0f)) +
                    cylinder.getMargin();
    }
    low = pose.getOrigin() - extent;
    high = pose.getOrigin() + extent;
}

}  // namespace

void DynamicsWorld::UpdateBounds(btCollisionObject& object) {
    if (!tightBounds) {
        updateSingleAabb(&object);
        return;
    }
    const btCollisionShape& shape = *object.getCollisionShape();
    btVector3 low, high;
    BoundsAt(shape, object.getWorldTransform(), low, high);
    if (object.getInternalType() == btCollisionObject::CO_RIGID_BODY && !object.isStaticOrKinematicObject()) {
        btVector3 nextLow, nextHigh;
        BoundsAt(shape, object.getInterpolationWorldTransform(), nextLow, nextHigh);
        low.setMin(nextLow);
        high.setMax(nextHigh);
    }
    const float reach = shape.getContactBreakingThreshold(gContactBreakingThreshold);
    const btVector3 widen(reach, reach, reach);
    m_broadphasePairCache->setAabb(object.getBroadphaseHandle(), low - widen, high + widen, m_dispatcher1);
}

void DynamicsWorld::updateAabbs() {
    if (!tightBounds) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    // Resting and static bodies keep the bounds they had; whatever moves them by hand updates them.
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject& object = *m_collisionObjects[i];
        if (object.isActive()) UpdateBounds(object);
    }
}
