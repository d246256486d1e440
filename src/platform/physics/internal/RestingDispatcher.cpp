#include "platform/physics/internal/RestingDispatcher.h"

#include "platform/physics/internal/CoinCollisionAlgorithm.h"
#include "platform/physics/internal/PhysicsBody.h"

namespace {

// A pile's pairs name bodies, algorithms and manifolds scattered over megabytes in no order, and each pair's
// dispatch waits on memory more than it computes. So the pairs ahead are fetched in three stages, each reading what
// the one before fetched: their broadphase handles and algorithm, then the bodies the handles name, then what the
// dispatch will read through those (a resting pair's carriers or a coin pair's manifold).
constexpr int kHandlesAhead = 16;
constexpr int kBodiesAhead = 8;
constexpr int kContactsAhead = 4;

// The part of a collision object a pair's dispatch reads: its pose, shape, flags, frictions and user data.
constexpr int kObjectLines = 6;
constexpr int kAlgorithmLines = 3;
constexpr int kManifoldLines = (sizeof(btPersistentManifold) + 63) / 64;

void Fetch(const void* address, int lines = 1) {
    const char* bytes = static_cast<const char*>(address);
    for (int line = 0; line < lines; ++line) __builtin_prefetch(bytes + 64 * line);
}

const btCollisionObject* First(const btBroadphasePair& pair) {
    return static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
}

const btCollisionObject* Second(const btBroadphasePair& pair) {
    return static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
}

void FetchHandlesAndAlgorithm(const btBroadphasePair& pair) {
    Fetch(pair.m_pProxy0);
    Fetch(pair.m_pProxy1);
    if (pair.m_algorithm) Fetch(pair.m_algorithm, kAlgorithmLines);
}

void FetchBodies(const btBroadphasePair& pair) {
    Fetch(First(pair), kObjectLines);
    Fetch(Second(pair), kObjectLines);
}

void FetchContacts(const btBroadphasePair& pair) {
    const btCollisionObject* first = First(pair);
    const btCollisionObject* second = Second(pair);
    if (!first->isActive() && !second->isActive()) {
        for (const btCollisionObject* body : {first, second}) {
            if (const auto* physics = static_cast<const PhysicsBody*>(body->getUserPointer())) Fetch(&physics->carrier);
        }
    } else if (pair.m_algorithm) {
        if (const btPersistentManifold* manifold = CoinCollisionAlgorithm::ManifoldInUse(*pair.m_algorithm)) {
            Fetch(manifold, kManifoldLines);
        }
    }
}

}  // namespace

bool RestingDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
    if (!body0->isActive() && !body1->isActive()) {
        const auto* a = static_cast<const PhysicsBody*>(body0->getUserPointer());
        const auto* b = static_cast<const PhysicsBody*>(body1->getUserPointer());
        if (!a || !b || a->carrier == b->carrier) return false;
    }
    return body0->checkCollideWith(body1) && body1->checkCollideWith(body0);
}

// Bullet's order and callback, as processAllOverlappingPairs would give them (nothing a near callback does adds or
// removes a pair), with the pairs ahead fetched.
void RestingDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache,
                                                  const btDispatcherInfo& dispatchInfo, btDispatcher* dispatcher) {
    if (!readAhead || dispatchInfo.m_deterministicOverlappingPairs) {
        btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, dispatchInfo, dispatcher);
        return;
    }
    btBroadphasePair* pairs = pairCache->getOverlappingPairArrayPtr();
    const int count = pairCache->getNumOverlappingPairs();
    for (int i = 0; i < count; ++i) {
        if (i + kHandlesAhead < count) FetchHandlesAndAlgorithm(pairs[i + kHandlesAhead]);
        if (i + kBodiesAhead < count) FetchBodies(pairs[i + kBodiesAhead]);
        if (i + kContactsAhead < count) FetchContacts(pairs[i + kContactsAhead]);
        getNearCallback()(pairs[i], *this, dispatchInfo);
    }
}
