#pragma once

#include <memory>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btMatrix3x3.h>

class btCollisionDispatcher;
class btConvexConvexAlgorithm;

/// Closed-form contacts for the pairs a coin pusher is made of, cylinder on cylinder and cylinder on box,
/// handing the poses the closed form does not cover (tilted pairs, edges) to Bullet's general convex
/// algorithm on the same manifold. Finding coin contacts by GJK is where a pile's step time goes.
///
/// A pile is mostly still relative to itself, so each pair remembers what it found: a direction along which
/// the two were apart (checked again in a few multiplications while it still holds), or the pose its
/// contacts were found in (kept, only refreshed, while the pair moves less than a millimetre or a degree).
class CoinCollisionAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    enum class Pair { CylinderCylinder, CylinderBox, BoxCylinder };

    CoinCollisionAlgorithm(btPersistentManifold* sharedManifold, const btCollisionAlgorithmConstructionInfo& info,
                           const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, Pair pair);
    ~CoinCollisionAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    /// The manifold `algorithm` will read when it next runs, if it is a coin pair's that holds one and was not
    /// proved apart; none otherwise.
    static const btPersistentManifold* ManifoldInUse(const btCollisionAlgorithm& algorithm);

    struct CreateFunc final : public btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(Pair pair) : pair(pair) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
        Pair pair;
    };

    /// The algorithm's create functions; a dispatcher they are registered with must not outlive them.
    struct Registration {
        CreateFunc cylinderCylinder{Pair::CylinderCylinder};
        CreateFunc cylinderBox{Pair::CylinderBox};
        CreateFunc boxCylinder{Pair::BoxCylinder};
        void RegisterWith(btCollisionDispatcher& dispatcher);
    };

private:
    enum class Memory { None, Apart, Touching };

    bool StillApart(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1) const;
    bool Unmoved(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1) const;
    void RememberPose(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1);
    btPersistentManifold* Manifold(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1);
    void General(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                 const btDispatcherInfo& dispatchInfo, btManifoldResult* result);

    Pair pair;
    btPersistentManifold* manifold = nullptr;
    bool ownsManifold = false;
    std::unique_ptr<btConvexConvexAlgorithm> general;  // made on first need

    float reach;  // the pair's contact breaking distance, m
    Memory memory = Memory::None;
    btVector3 apartAlong;  // in body 0's frame, from body 0 towards body 1
    btVector3 poseOffset;  // body 1's origin in body 0's frame when the contacts were found
    btMatrix3x3 poseTurn;  // body 1's rotation in body 0's frame then
};
