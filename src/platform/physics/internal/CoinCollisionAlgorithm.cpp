#include "platform/physics/internal/CoinCollisionAlgorithm.h"

#include <cmath>
#include <typeinfo>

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

// Contacts found at one relative pose stay good while the pair moves less than this against each other.
constexpr float kUnmovedDistance = 1e-3f;  // m
constexpr float kUnmovedTrace = 2.99878f;  // 1 + 2 cos(2°): the trace of a turn by 2 degrees

// A Bullet cylinder is a core cylinder grown by its margin; with a margin of half its height the core is a flat
// disc, and the cylinder the rounded coin of the closed form.
CoinGeometry CoinOf(const btCollisionObjectWrapper* wrapper) {
    const auto* shape = static_cast<const btCylinderShape*>(wrapper->getCollisionShape());
    return {wrapper->getWorldTransform(), shape->getHalfExtentsWithoutMargin().x(), shape->getMargin()};
}

BoxGeometry BoxOf(const btCollisionObjectWrapper* wrapper) {
    const auto* shape = static_cast<const btBoxShape*>(wrapper->getCollisionShape());
    return {wrapper->getWorldTransform(), shape->getHalfExtentsWithMargin()};
}

// Only Bullet's y-axis cylinder with a flat core is a coin; the other cylinder kinds go the general way.
bool IsCoin(const btCollisionObjectWrapper* wrapper) {
    const auto* shape = static_cast<const btCylinderShape*>(wrapper->getCollisionShape());
    return shape->getUpAxis() == 1 && shape->getHalfExtentsWithoutMargin().y() < 1e-4f;
}

bool IsCylinder(const btCollisionObjectWrapper* wrapper) {
    return wrapper->getCollisionShape()->getShapeType() == CYLINDER_SHAPE_PROXYTYPE;
}

// How far a shape reaches from its centre along the unit direction `along`.
float ExtentAlong(const btCollisionObjectWrapper* wrapper, const btVector3& along) {
    const btMatrix3x3& basis = wrapper->getWorldTransform().getBasis();
    if (IsCylinder(wrapper)) return CoinExtentAlong(CoinOf(wrapper), along);
    const btVector3 halfExtents = BoxOf(wrapper).halfExtents;
    return halfExtents.x() * std::fabs(along.dot(basis.getColumn(0))) +
           halfExtents.y() * std::fabs(along.dot(basis.getColumn(1))) +
           halfExtents.z() * std::fabs(along.dot(basis.getColumn(2)));
}

// The gap between the two shapes measured along the unit direction `along` (from body 0 towards body 1): the
// distance between them is at least this, so a gap beyond the contact reach proves the pair apart.
float GapAlong(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, const btVector3& along) {
    const btVector3 offset = body1->getWorldTransform().getOrigin() - body0->getWorldTransform().getOrigin();
    return offset.dot(along) - ExtentAlong(body0, along) - ExtentAlong(body1, along);
}

// Among the directions that part a coin from its neighbours in a pile (either coin's axis, either coin's radial
// direction, a box's face normals, the line of centres), the one with the widest gap.
btVector3 BestPartingDirection(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                               float& gap) {
    const btVector3 offset = body1->getWorldTransform().getOrigin() - body0->getWorldTransform().getOrigin();
    btVector3 best = offset.length2() > 1e-12f ? offset.normalized() : btVector3(0, 1, 0);
    gap = GapAlong(body0, body1, best);
    const auto consider = [&](btVector3 direction) {
        if (direction.dot(offset) < 0.0f) direction = -direction;
        const float along = GapAlong(body0, body1, direction);
        if (along > gap) {
            gap = along;
            best = direction;
        }
    };
    for (const btCollisionObjectWrapper* body : {body0, body1}) {
        const btMatrix3x3& basis = body->getWorldTransform().getBasis();
        if (IsCylinder(body)) {
            const btVector3 axis = basis.getColumn(1);
            consider(axis);
            const btVector3 radial = offset - axis * offset.dot(axis);
            if (radial.length2() > 1e-10f) consider(radial.normalized());
        } else {
            for (int k = 0; k < 3; ++k) consider(basis.getColumn(k));
        }
    }
    return best;
}

// Cores sunk through each other can come back from the general algorithm parted the other way round. A manifold
// holding both pushes its two bodies apart in opposite directions at once: the impulses cancel, grow step after
// step while the pair stays sunk, and fling the bodies once one side's points drop out. The way the pair has been
// pushed apart longest holds; points that push against it go.
void DropOpposedPoints(btPersistentManifold& manifold) {
    int oldest = -1;
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        if (oldest < 0 || manifold.getContactPoint(i).getLifeTime() > manifold.getContactPoint(oldest).getLifeTime()) {
            oldest = i;
        }
    }
    if (oldest < 0) return;
    const btVector3 apart = manifold.getContactPoint(oldest).m_normalWorldOnB;
    for (int i = manifold.getNumContacts() - 1; i >= 0; --i) {
        if (manifold.getContactPoint(i).m_normalWorldOnB.dot(apart) < 0.0f) manifold.removeContactPoint(i);
    }
}

float ReachOf(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1) {
    return std::min(body0->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                    body1->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold));
}

}  // namespace

CoinCollisionAlgorithm::CoinCollisionAlgorithm(btPersistentManifold* sharedManifold,
                                               const btCollisionAlgorithmConstructionInfo& info,
                                               const btCollisionObjectWrapper* body0,
                                               const btCollisionObjectWrapper* body1, Pair pair)
    : btActivatingCollisionAlgorithm(info, body0, body1),
      pair(pair),
      manifold(sharedManifold),
      reach(ReachOf(body0, body1)) {}

CoinCollisionAlgorithm::~CoinCollisionAlgorithm() {
    general.reset();
    if (ownsManifold) m_dispatcher->releaseManifold(manifold);
}

btPersistentManifold* CoinCollisionAlgorithm::Manifold(const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) {
    if (!manifold) {
        // Made at the first contact, not with the pair: most pairs a broadphase reports never touch. In the
        // dispatcher's order, so the general algorithm can add to the same manifold.
        manifold = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        ownsManifold = true;
    }
    return manifold;
}

bool CoinCollisionAlgorithm::StillApart(const btCollisionObjectWrapper* body0,
                                        const btCollisionObjectWrapper* body1) const {
    return GapAlong(body0, body1, body0->getWorldTransform().getBasis() * apartAlong) > reach;
}

bool CoinCollisionAlgorithm::Unmoved(const btCollisionObjectWrapper* body0,
                                     const btCollisionObjectWrapper* body1) const {
    const btTransform relative = body0->getWorldTransform().inverseTimes(body1->getWorldTransform());
    if ((relative.getOrigin() - poseOffset).length2() >= kUnmovedDistance * kUnmovedDistance) return false;
    // The trace of the turn from then to now, read off the two rotations without forming it.
    const btMatrix3x3& now = relative.getBasis();
    float trace = 0.0f;
    for (int row = 0; row < 3; ++row) trace += now[row].dot(poseTurn[row]);
    return trace > kUnmovedTrace;
}

void CoinCollisionAlgorithm::RememberPose(const btCollisionObjectWrapper* body0,
                                          const btCollisionObjectWrapper* body1) {
    const btTransform relative = body0->getWorldTransform().inverseTimes(body1->getWorldTransform());
    poseOffset = relative.getOrigin();
    poseTurn = relative.getBasis();
    memory = Memory::Touching;
}

void CoinCollisionAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                              const btCollisionObjectWrapper* body1,
                                              const btDispatcherInfo& dispatchInfo, btManifoldResult* result) {
    // A manifold shared with a compound's other parts is not ours to keep or clear, and only upright cylinders are
    // the coins the shortcuts are measured for.
    const bool coins = (!IsCylinder(body0) || IsCoin(body0)) && (!IsCylinder(body1) || IsCoin(body1));
    const bool remembers = coins && (!manifold || ownsManifold);
    if (remembers && memory == Memory::Apart && StillApart(body0, body1)) return;
    if (remembers && memory == Memory::Touching && Unmoved(body0, body1)) {
        manifold->refreshContactPoints(body0->getWorldTransform(), body1->getWorldTransform());
        return;
    }
    // A pair that was touching most likely still is; one that was not may be apart along a direction that
    // proves it for the next steps too.
    const bool wasTouching = memory == Memory::Touching;
    memory = Memory::None;
    if (coins && remembers && !wasTouching) {
        float gap = 0.0f;
        const btVector3 parting = BestPartingDirection(body0, body1, gap);
        if (gap > reach) {
            if (manifold) manifold->clearManifold();
            apartAlong = body0->getWorldTransform().getBasis().transpose() * parting;
            memory = Memory::Apart;
            return;
        }
    }

    ContactList contacts;
    ContactQuery query = ContactQuery::Unsupported;
    // Contacts come back on the second shape of the query; flip them when that shape is the dispatcher's first.
    bool onFirstBody = false;
    switch (pair) {
        case Pair::CylinderCylinder:
            if (coins) query = CoinPairContacts(CoinOf(body0), CoinOf(body1), reach, contacts);
            break;
        case Pair::CylinderBox:
            if (coins) query = CoinBoxContacts(CoinOf(body0), BoxOf(body1), reach, contacts);
            break;
        case Pair::BoxCylinder:
            if (coins) query = CoinBoxContacts(CoinOf(body1), BoxOf(body0), reach, contacts);
            onFirstBody = true;
            break;
    }
    if (query == ContactQuery::Separated && !manifold) return;
    result->setPersistentManifold(Manifold(body0, body1));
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
    DropOpposedPoints(*manifold);
    if (!remembers) return;
    result->refreshContactPoints();
    if (manifold->getNumContacts() > 0) RememberPose(body0, body1);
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

const btPersistentManifold* CoinCollisionAlgorithm::ManifoldInUse(const btCollisionAlgorithm& algorithm) {
    if (typeid(algorithm) != typeid(CoinCollisionAlgorithm)) return nullptr;
    const auto& coin = static_cast<const CoinCollisionAlgorithm&>(algorithm);
    return coin.memory == Memory::Apart ? nullptr : coin.manifold;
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
