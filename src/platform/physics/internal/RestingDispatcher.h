#pragma once

#include <btBulletDynamicsCommon.h>

/// Bullet's dispatcher, except that two resting bodies still meet when only one of them is carried (or they are
/// carried by different bodies): the carried one moves, so it can run into the other. Bullet skips every pair of
/// bodies that are both asleep.
/// Told to, it also fetches what the pairs a few places on will read while it dispatches one.
class RestingDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& dispatchInfo,
                                   btDispatcher* dispatcher) override;

    void ReadAhead() { readAhead = true; }

private:
    bool readAhead = false;
};
