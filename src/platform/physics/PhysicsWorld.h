#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"

class Collider;
class Rigidbody;
struct RaycastHit;

/// Tunable solver settings; the defaults are what the game ships with.
struct PhysicsSettings {
    int solverIterations = 10;
    int maxStepsPerFrame = 3;  ///< a slower frame drops the rest of its time rather than spiral
    /// Coin contacts in closed form instead of by GJK, the coins' rims rounded by half their thickness.
    bool closedFormCoinContacts = true;
    /// Several contact points per general convex query, so a body lands on its whole face at once.
    bool multipointContacts = true;
    /// A still body rests on its own even while its pile is kept awake by the pusher.
    bool restInsideAwakePiles = true;
    /// Our contact solver (friction once per manifold, two directions in a circle, contacts solved four at a
    /// time) instead of Bullet's.
    bool pileSolver = true;
    int positionIterations = 4;  ///< passes of the pile solver that move sunk bodies apart
    /// Bodies bounded by their own shapes in a sweep-and-prune broadphase, instead of by Bullet's loose tree.
    bool tightBroadphase = true;

    /// Bullet as it comes, for comparison.
    static PhysicsSettings Stock() {
        PhysicsSettings stock;
        stock.closedFormCoinContacts = false;
        stock.multipointContacts = false;
        stock.restInsideAwakePiles = false;
        stock.pileSolver = false;
        stock.tightBroadphase = false;
        return stock;
    }
};

/// Counts for benchmarks and the headless summary.
struct PhysicsStats {
    int bodies = 0;  ///< dynamic and kinematic
    int awakeBodies = 0;
    int staticColliders = 0;
    int touchingPairs = 0;
    std::int64_t steps = 0;
};

/// The Bullet world: steps at a fixed 1/60 s of scaled game time, runs the scene's FixedUpdate before each step,
/// keeps bodies and Transforms in step, and delivers collision enters after each step. One per engine.
class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(PhysicsSettings settings = {});
    PhysicsWorld(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    /// The world of the running engine, or null when it has none.
    static PhysicsWorld* Current();

    /// The steps this frame's game time calls for (at most maxStepsPerFrame), each after the scene's FixedUpdate.
    void Simulate() override;
    void BeforeTeardown() override;
    /// One fixed step, then its collision enters (also used directly by benchmarks).
    void Step();

    void SetGravity(glm::vec3 gravity);
    /// Layers a and b (0..31) stop colliding (or collide again).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool LayersCollide(int a, int b) const;
    /// The closest hit within `maxDistance` on a collider whose layer is in `layerMask`.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) const;
    PhysicsStats stats() const;

    // For Rigidbody and Collider.
    void RequestBuild(Rigidbody& body);
    void RequestBuild(Collider& collider);
    void Remove(Rigidbody& body);
    void Remove(Collider& collider);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
