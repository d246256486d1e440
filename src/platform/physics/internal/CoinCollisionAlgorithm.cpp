#include "platform/physics/internal/CoinCollisionAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

#include "platform/physics/internal/CoinContacts.h"

namespace {

// Stateless, so one serves every fallback.
btGjkEpaPenetrationDepthSolver depthSolver;

CylinderGeometry CylinderOf(const btCollisionObjectWrapper* wrapper) {
    const auto* shape = static_cast<const btCylinderShape*>(wrapper->getCollisionShape());
    const btVector3 halfExtents = shape->getHalfExtentsWithMargin();
    return {wrapper->getWorldTransform(), halfExtents.x(), halfExtents.y()};
}

BoxGeometry BoxOf(const btCollisionObjectWrapper* wrapper) {
    const auto* shape = static_cast<const btBoxShape*>(wrapper->getCollisionShape());
    return {wrapper->getWorldTransform(), shape->getHalfExtentsWithMargin()};
}

// Only Bullet's y-axis cylinder is a coin; the other cylinder kinds go the general way.
bool IsUpright(const btCollisionObjectWrapper* wrapper) {
    return static_cast<const btCylinderShape*>(wrapper->getCollisionShape())->getUpAxis() == 1;
}

}  // namespace

CoinCollisionAlgorithm::CoinCollisionAlgorithm(btPersistentManifold* sharedManifold,
                                               const btCollisionAlgorithmConstructionInfo& info,
                                               const btCollisionObjectWrapper* body0,
                                               const btCollisionObjectWrapper* body1, Pair pair)
    : btActivatingCollisionAlgorithm(info, body0, body1), pair(pair), manifold(sharedManifold) {
    if (!manifold) {
        // In the dispatcher's order, so the general algorithm can add to the same manifold.
        manifold = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        ownsManifold = true;
    }
}

CoinCollisionAlgorithm::~CoinCollisionAlgorithm() {
    general.reset();
    if (ownsManifold) m_dispatcher->releaseManifold(manifold);
}

void CoinCollisionAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                              const btCollisionObjectWrapper* body1,
                                              const btDispatcherInfo& dispatchInfo, btManifoldResult* result) {
    result->setPersistentManifold(manifold);
    const float reach = manifold->getContactBreakingThreshold();
    ContactList contacts;
    ContactQuery query = ContactQuery::Unsupported;
    // Contacts come back on the second shape of the query; flip them when that shape is the dispatcher's first.
    bool onFirstBody = false;
    switch (pair) {
        case Pair::CylinderCylinder:
            if (IsUpright(body0) && IsUpright(body1)) {
                query = CylinderPairContacts(CylinderOf(body0), CylinderOf(body1), reach, contacts);
            }
            break;
        case Pair::CylinderBox:
            if (IsUpright(body0)) query = CylinderBoxContacts(CylinderOf(body0), BoxOf(body1), reach, contacts);
            break;
        case Pair::BoxCylinder:
            if (IsUpright(body1)) query = CylinderBoxContacts(CylinderOf(body1), BoxOf(body0), reach, contacts);
            onFirstBody = true;
            break;
    }
    if (query == ContactQuery::Unsupported) {
        General(body0, body1, dispatchInfo, result);
        contacts = {};
    }
    for (const SurfaceContact& contact : contacts) {
        if (onFirstBody) {
            // The same contact seen from the other side: the point on the cylinder, the normal towards the box.
            result->addContactPoint(-contact.normalOnSecond,
                                    contact.pointOnSecond + contact.normalOnSecond * contact.distance,
                                    contact.distance);
        } else {
            result->addContactPoint(contact.normalOnSecond, contact.pointOnSecond, contact.distance);
        }
    }
    if (ownsManifold) result->refreshContactPoints();
}

void CoinCollisionAlgorithm::General(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                     const btDispatcherInfo& dispatchInfo, btManifoldResult* result) {
    if (!general) {
        btCollisionAlgorithmConstructionInfo info(m_dispatcher, 1);
        info.m_manifold = manifold;
        // Several points per query: a coin tipping over an edge still rests on a line, not a point.
        general = std::make_unique<btConvexConvexAlgorithm>(manifold, info, body0, body1, &depthSolver, 3, 3);
    }
    general->processCollision(body0, body1, dispatchInfo, result);
}

void CoinCollisionAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (ownsManifold) manifolds.push_back(manifold);
}

btCollisionAlgorithm* CoinCollisionAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CoinCollisionAlgorithm));
    return new (memory) CoinCollisionAlgorithm(info.m_manifold, info, body0, body1, pair);
}

void CoinCollisionAlgorithm::Registration::RegisterWith(btCollisionDispatcher& dispatcher) {
    dispatcher.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE, &cylinderCylinder);
    dispatcher.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &cylinderBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE, &boxCylinder);
}
