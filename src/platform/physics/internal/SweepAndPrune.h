#pragma once

#include <vector>

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>

/// Bullet's sweep and prune, joined by many bodies at once in n log n instead of n each. A new body's bounds
/// wait at the end of the sorted lists until the broadphase is next used; then a few are sorted in one by one
/// as Bullet does, and a crowd (a restored playfield) is sorted in together and paired in one sweep. Rays and
/// box queries see waiting bodies at once: they go through Bullet's tree beside the lists.
class SweepAndPrune final : public bt32BitAxisSweep3 {
public:
    SweepAndPrune(const btVector3& worldLow, const btVector3& worldHigh, unsigned mostBodies);

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void resetPool(btDispatcher* dispatcher) override;

    /// Sorts the waiting bodies in and pairs them; every other use of the lists does this first.
    void JoinWaiting();

private:
    void SortInOneByOne();
    void SortInTogether();
    void PairWaiting();

    std::vector<unsigned> waiting;  // handle indices, in the order their edges were appended
    btDispatcher* joiningDispatcher = nullptr;
};
