/*
 * Simulates the scene's bodies in fixed steps on top of Bullet, with one PhysicsBody record for
 * each built Rigidbody or static collider. Build requests queue up until the next step or raycast.
 * A step builds what is pending, takes in poses that code changed, runs Bullet, writes poses back
 * to the transforms and then delivers new contacts. Transform versions tell outside moves from the
 * world's own writes, and serial numbers fix the order in which objects hear of a contact.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConvexHullCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/CoinCollisionAlgorithm.h"
#include "platform/physics/internal/ContactSolver.h"
#include "platform/physics/internal/DynamicsWorld.h"
#include "platform/physics/internal/PhysicsBody.h"
#include "platform/physics/internal/RestingBodies.h"
#include "platform/physics/internal/RestingDispatcher.h"
#include "platform/physics/internal/SweepAndPrune.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
// A pair starts touching within this gap and stays touching while its manifold keeps any point, so a coin
// resting on the floor reports one enter, not one per jitter.
constexpr float kEnterDistance = 0.005f;

// The world constructed last. A world clears it on destruction only if it still points to that
// world, so an older one going away does not unset a newer one.
PhysicsWorld* current = nullptr;

// Scale is left out: it is baked into the collision shapes when a body is built, so a change of
// scale shows only after a rebuild.
btTransform PoseOf(const Transform& transform) {
    return btTransform(ToBt(transform.rotation()), ToBt(transform.position()));
}

// The smaller serial goes into the high half, so serials 7 and 3 give the same key in either
// order, (3 << 32) | 7. Sorting by key therefore orders pairs by their older body first, then by
// the younger.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t{a} << 32) | b;
}

// A margin that never exceeds a quarter of the thinnest half extent: thin coins keep their true shape.
float MarginFor(float smallestHalfExtent) { return std::clamp(smallestHalfExtent * 0.25f, 0.001f, 0.04f); }

// Sweep and prune keeps bounds as they are given, where Bullet's tree widens them by 5 cm; its pairs are the
// bodies that can touch this step. The play space fits well inside its range.
std::unique_ptr<btBroadphaseInterface> MakeBroadphase(const PhysicsSettings& settings) {
    if (!settings.tightBroadphase) return std::make_unique<btDbvtBroadphase>();
    constexpr float kRange = 100.0f;  // m
    constexpr unsigned kMostBodies = 1u << 14;  // room for four times the largest playfield a save restores
    return std::make_unique<SweepAndPrune>(btVector3(-kRange, -kRange, -kRange), btVector3(kRange, kRange, kRange),
                                           kMostBodies);
}

std::unique_ptr<btConstraintSolver> MakeSolver(const PhysicsSettings& settings) {
    if (!settings.pileSolver) return std::make_unique<btSequentialImpulseConstraintSolver>();
    ContactSolverSettings solver;
    solver.velocityIterations = settings.solverIterations;
    solver.positionIterations = settings.positionIterations;
    return std::make_unique<ContactSolver>(solver);
}

// A contact copied out of Bullet, so that delivery does not depend on manifolds a handler may
// cause to vanish. Handles let it notice destroyed objects, and the stored velocities give both
// sides the same numbers even if the first handler changes a body's speed.
struct NewContact {
    std::uint64_t order;
    Handle<GameObject> a;
    Handle<GameObject> b;
    Handle<Rigidbody> bodyA;
    Handle<Rigidbody> bodyB;
    glm::vec3 velocityA;
    glm::vec3 velocityB;
    std::vector<ContactPoint> pointsOnA;  // normals pointing from b towards a
};

glm::vec3 VelocityOf(const PhysicsBody& body) {
    const btRigidBody* rigid = body.rigid();
    return rigid ? ToGlm(rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

}  // namespace

// Members are built in declaration order and destroyed in reverse. The world takes pointers to the
// dispatcher, broadphase, solver and configuration, so these have to stay declared before it.
struct PhysicsWorld::Impl {
    PhysicsSettings settings;
    CoinCollisionAlgorithm::Registration coinContacts;  // outlives the dispatcher it is registered with
    btDefaultCollisionConfiguration configuration;
    RestingDispatcher dispatcher{&configuration};
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    DynamicsWorld world;

    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    RestingBodies resting{bodies, dispatcher, world, kStep};
    bool closing = false;  // the scene is being torn down: nothing steps again
    // Bodies and static colliders in the order they asked to join, which makes the older object hear first.
    struct PendingBuild {
        // One of the two handles is set per request. An object destroyed while it waits leaves a
        // null handle, which the build skips.
        Handle<Rigidbody> rigidbody;
        Handle<Collider> collider;
    };
    std::vector<PendingBuild> pendingBuilds;
    // Keyed by shape kind and exact dimensions, so a pile of equal coins uses one shape. Entries
    // stay until the world goes, since bodies hold plain pointers to them.
    std::map<std::tuple<int, float, float, float>, std::unique_ptr<btCollisionShape>> sharedShapes;
    // Sorted keys of the touching pairs that involve a compound body, the only ones with several manifolds.
    std::vector<std::uint64_t> compoundTouching;
    // Filled during a scan and then swapped with the list above, so last step's keys stay readable
    // while the new ones are collected and both buffers keep their capacity.
    std::vector<std::uint64_t> compoundTouchingNext;
    int touchingPairs = 0;
    // Entry a has bit b set when layers a and b collide. The table stays symmetric because
    // IgnoreLayerCollision changes both entries.
    std::array<std::uint32_t, 32> layerMasks;
    // Frame time not yet simulated, in seconds.
    double accumulator = 0.0;
    std::uint32_t nextSerial = 1;
    std::int64_t steps = 0;

    explicit Impl(PhysicsSettings s)
        : settings(s),
          broadphase(MakeBroadphase(s)),
          solver(MakeSolver(s)),
          world(&dispatcher, broadphase.get(), solver.get(), &configuration) {
        // A body resting on a face needs its whole contact patch at once; one new point per step makes it rock.
        if (settings.multipointContacts) configuration.setConvexConvexMultipointIterations();
        if (settings.closedFormCoinContacts) coinContacts.RegisterWith(dispatcher);
        if (settings.tightBroadphase) {
            world.UseTightBounds();
            dispatcher.ReadAhead();  // Bullet as it comes walks its pairs its own way
        }
        if (settings.restInsideAwakePiles) world.SetBeforeSolve([this] { resting.LookAtContacts(); });
        layerMasks.fill(0xffffffffu);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = settings.solverIterations;
    }

    ~Impl() {
        // Pairs go first, while the broadphase and dispatcher still exist, and `closing` is set
        // before the loop so that RemoveFromWorld takes its short path. The loop leaves `bodies`
        // itself unchanged, which keeps the iteration valid.
        DropAllPairs();
        closing = true;
        for (auto& body : bodies) RemoveFromWorld(*body);
    }

    // Sweep and prune walks every body's bounds to take one out, so closing a full playfield body by body is
    // quadratic; once everything goes, its bookkeeping is simply dropped with it.
    void RemoveFromWorld(PhysicsBody& body) {
        // Bullet's removal skips the broadphase for an object without a handle.
        if (closing && settings.tightBroadphase) body.object->setBroadphaseHandle(nullptr);
        world.removeCollisionObject(body.object.get());
    }

    // Bullet scans every pair (and we every manifold) for each body removed; with the pairs gone first,
    // removing a whole playfield is linear instead of quadratic. Overlaps are not found again for bodies
    // that stay, so only for when everything goes.
    void DropAllPairs() {
        // Returning true from this callback tells Bullet's pair cache to delete the pair.
        struct EveryPair final : btOverlapCallback {
            bool processOverlap(btBroadphasePair&) override { return true; }
        } every;
        broadphase->getOverlappingPairCache()->processAllOverlappingPairs(&every, &dispatcher);
    }

    // For a box `dims` is the full size; for a cylinder it is radius, full height and 0. Bullet
    // wants half extents, so a box of 2 x 1 x 4 is made with 1, 0.5 and 2.
    btCollisionShape* SharedShape(int kind, glm::vec3 dims) {
        auto& slot = sharedShapes[{kind, dims.x, dims.y, dims.z}];
        if (!slot) {
            if (kind == static_cast<int>(ColliderShape::Box)) {
                slot = std::make_unique<btBoxShape>(ToBt(dims * 0.5f));
            } else {
                const float radius = dims.x;
                const float halfHeight = dims.y * 0.5f;
                auto cylinder = std::make_unique<btCylinderShape>(btVector3(radius, halfHeight, radius));
                // Rounded by half its height, a coin is the closed form's flat disc with a round rim: it rests on
                // its faces and cannot balance on its edge.
                const float thinnest = std::min(radius, halfHeight);
                // A coin of radius 0.5 and height 0.1 has a half height of 0.05. The closed form
                // takes all of that as margin, the other path a quarter of it, 0.0125.
                cylinder->setMargin(settings.closedFormCoinContacts ? thinnest : MarginFor(thinnest));
                slot = std::move(cylinder);
            }
        }
        return slot.get();
    }

    // The shape of one collider in its own frame (without its center), scaled by `scale`.
    btCollisionShape* ShapeOf(const Collider& collider, glm::vec3 scale, PhysicsBody& body) {
        switch (collider.shape()) {
            case ColliderShape::Box: {
                const auto& box = static_cast<const BoxCollider&>(collider);
                // The absolute value keeps extents positive under a mirroring scale.
                return SharedShape(static_cast<int>(ColliderShape::Box), glm::abs(box.size * scale));
            }
            case ColliderShape::Cylinder: {
                const auto& cylinder = static_cast<const CylinderCollider&>(collider);
                // The cylinder has to stay round, so the larger of the two sideways scales wins:
                // radius 0.5 under scale (2, 1, 3) becomes 1.5.
                const float radialScale = std::max(std::fabs(scale.x), std::fabs(scale.z));
                return SharedShape(static_cast<int>(ColliderShape::Cylinder),
                                   glm::vec3(cylinder.radius * radialScale, cylinder.height * std::fabs(scale.y), 0));
            }
            // Hulls are not shared: each is made for one body and owned by it. Points are added
            // without updating the bounds, which are computed once after the last point.
            case ColliderShape::ConvexHull: {
                const auto& hull = static_cast<const ConvexHullCollider&>(collider);
                auto shape = std::make_unique<btConvexHullShape>();
                for (const glm::vec3& point : hull.points) shape->addPoint(ToBt(point * scale), false);
                shape->recalcLocalAabb();
                shape->setMargin(0.01f);
                btCollisionShape* raw = shape.get();
                body.ownedShapes.push_back(std::move(shape));
                return raw;
            }
        }
        return nullptr;
    }

    // Relies on AddRecord having stored the record in the object's user pointer; an object put
    // into the world without a record would break this.
    static PhysicsBody& BodyOf(const btCollisionObject* object) {
        return *static_cast<PhysicsBody*>(object->getUserPointer());
    }

    // Calls `visit(a, b)` for the two bodies of every manifold that holds contact points.
    template <typename Visit>
    void ForEachTouchingPair(Visit&& visit) {
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            if (manifold->getNumContacts() > 0) visit(BodyOf(manifold->getBody0()), BodyOf(manifold->getBody1()));
        }
    }

    // What rests on or against a body that leaves or jumps must not hang in the air.
    void WakeTouching(const PhysicsBody& body) {
        ForEachTouchingPair([&body](PhysicsBody& a, PhysicsBody& b) {
            // Stays null for pairs that do not involve `body`. The manifolds date from the last
            // collision pass, so this finds what touched the body then.
            PhysicsBody* other = &a == &body ? &b : &b == &body ? &a : nullptr;
            if (other && other->dynamic()) other->Wake();
        });
    }

    // Hands out both numbers of a record. The serial only grows and marks age for as long as the
    // record lives; the index is the current place in `bodies` and changes when RemoveRecord fills
    // a gap.
    PhysicsBody& AddRecord(std::unique_ptr<PhysicsBody> body) {
        body->serial = nextSerial++;
        body->index = bodies.size();
        body->object->setUserPointer(body.get());
        body->object->setUserIndex(static_cast<int>(body->index));
        bodies.push_back(std::move(body));
        return *bodies.back();
    }

    // Destroys the record, so callers must drop their pointers to it. The last record moves into
    // the gap: removing index 1 of 5 puts the one from index 4 there, and its stored indices are
    // updated to match.
    void RemoveRecord(PhysicsBody& body) {
        if (!closing) {
            // Has to come before the body leaves the world, because its manifolds go with it and
            // could no longer name the neighbours.
            WakeTouching(body);
            resting.ForgetCarrier(body);
            if (body.carrier) body.Wake();
        }
        RemoveFromWorld(body);
        const std::size_t index = body.index;
        std::swap(bodies[index], bodies.back());
        bodies[index]->index = index;
        bodies[index]->object->setUserIndex(static_cast<int>(index));
        bodies.pop_back();
    }

    // Layers wrap at 32, so layer 33 shares the bit of layer 1.
    int GroupOf(int layer) const { return static_cast<int>(1u << (layer & 31)); }
    int MaskOf(int layer) const { return static_cast<int>(layerMasks[static_cast<std::size_t>(layer & 31)]); }

    // Colliders that make up `rigidbody`: on its object and below, but not under a nested body.
    void GatherColliders(GameObject& node, const Rigidbody& rigidbody, std::vector<Collider*>& out) {
        // An inactive or destroyed object cuts off its whole subtree.
        if (!node.activeInHierarchy() || node.isDestroyed()) return;
        // A nested body claims everything below it, so the walk stops there. The body being built
        // passes this test on its own object.
        if (Rigidbody* nested = node.GetComponent<Rigidbody>(); nested && nested != &rigidbody) return;
        for (Collider* collider : node.GetComponents<Collider>()) {
            if (collider->enabled()) out.push_back(collider);
        }
        // An object's own colliders come before its children's, so the first in the list is the
        // one nearest the top of the first branch. BuildBody takes the friction and restitution of
        // the whole body from it.
        for (GameObject* child : node.transform().children()) GatherColliders(*child, rigidbody, out);
    }

    // Makes the record anew from the current components rather than patching the old one. The
    // rebuilt body gets a new serial, so it counts as younger than the bodies already present.
    void BuildBody(Rigidbody& rigidbody) {
        GameObject& object = rigidbody.gameObject();
        glm::vec3 keptVelocity = rigidbody.pendingVelocity;
        glm::vec3 keptAngular = rigidbody.pendingAngularVelocity;
        if (rigidbody.body) {
            // A live body's speed replaces the pending values, so changing a collider on a moving
            // object does not stop it.
            keptVelocity = rigidbody.velocity();
            keptAngular = rigidbody.angularVelocity();
            RemoveRecord(*rigidbody.body);
            rigidbody.body = nullptr;
        }
        if (!rigidbody.isActiveAndEnabled() || object.isDestroyed()) return;
        std::vector<Collider*> colliders;
        GatherColliders(object, rigidbody, colliders);
        // Without colliders there is no body. Pending velocities and forces are left in place and
        // apply once a later build finds a collider.
        if (colliders.empty()) return;

        auto body = std::make_unique<PhysicsBody>();
        const glm::vec3 scale = object.transform().lossyScale();
        const Collider& first = *colliders.front();
        // One uncentred collider on the body's own object needs no child offset, so its shape is
        // used directly. Contacts then live in a single manifold and skip the extra bookkeeping
        // for compound pairs.
        if (colliders.size() == 1 && &first.gameObject() == &object && first.center == glm::vec3(0.0f)) {
            body->shape = ShapeOf(first, scale, *body);
            body->partObjects.emplace_back(&object);
        } else {
            auto compound = std::make_unique<btCompoundShape>();
            const Transform& root = object.transform();
            for (Collider* collider : colliders) {
                const Transform& part = collider->gameObject().transform();
                const glm::vec3 partScale = part.lossyScale();
                const glm::vec3 localPosition = root.InverseTransformPoint(part.TransformPoint(collider->center));
                const glm::quat localRotation = glm::inverse(root.rotation()) * part.rotation();
                btTransform offset(ToBt(localRotation), ToBt(localPosition));
                compound->addChildShape(offset, ShapeOf(*collider, partScale, *body));
                // Appended in the same order as the child shapes, so a child index from a raycast
                // finds its object in this list.
                body->partObjects.emplace_back(&collider->gameObject());
            }
            body->shape = compound.get();
            body->compound = true;
            body->ownedShapes.push_back(std::move(compound));
        }

        body->kinematic = rigidbody.isKinematic;
        // Bullet treats mass 0 as immovable. Kinematic bodies want that; a dynamic one with zero
        // or negative mass is raised to 0.0001 so that it still moves.
        const float mass = rigidbody.isKinematic ? 0.0f : std::max(rigidbody.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) body->shape->calculateLocalInertia(mass, inertia);
        body->mass = mass;
        body->localInertia = inertia;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body->shape, inertia);
        info.m_startWorldTransform = PoseOf(object.transform());
        info.m_friction = first.friction;
        info.m_restitution = first.restitution;
        info.m_linearDamping = std::clamp(rigidbody.linearDamping, 0.0f, 1.0f);
        info.m_angularDamping = std::clamp(rigidbody.angularDamping, 0.0f, 1.0f);
        info.m_linearSleepingThreshold = rigidbody.sleepLinearSpeed;
        info.m_angularSleepingThreshold = rigidbody.sleepAngularSpeed;
        auto rigid = std::make_unique<btRigidBody>(info);
        if (rigidbody.isKinematic) {
            // The flag tells Bullet that code moves this body, and disabling deactivation keeps it
            // from falling asleep between moves.
            rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rigid->setActivationState(DISABLE_DEACTIVATION);
        }
        // Set before the body joins, because Bullet hands the world's gravity to a joining body
        // and again when that gravity changes; the flag exempts this one from both.
        if (!rigidbody.useGravity) rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (rigidbody.continuousCollision) {
            btVector3 aabbMin, aabbMax;
            body->shape->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
            const btVector3 extent = aabbMax - aabbMin;
            const float thinnest = std::min({extent.x(), extent.y(), extent.z()});
            // With a thinnest side of 0.1 m, Bullet starts sweeping once a step moves the body
            // more than 0.05 m, using a sphere of radius 0.04 m that fits inside the shape.
            rigid->setCcdMotionThreshold(thinnest * 0.5f);
            rigid->setCcdSweptSphereRadius(thinnest * 0.4f);
        }
        body->owner = &object;
        body->rigidbody = &rigidbody;
        // Marks the pose as taken in; otherwise the next sync would treat the build itself as a
        // move made by code.
        body->syncedVersion = object.transform().poseVersion();
        btRigidBody* raw = rigid.get();
        body->object = std::move(rigid);
        world.addRigidBody(raw, GroupOf(object.layer), MaskOf(object.layer));
        if (!rigidbody.useGravity) raw->setGravity(btVector3(0, 0, 0));
        PhysicsBody& added = AddRecord(std::move(body));
        rigidbody.body = &added;
        // What was set while no body existed is applied now and cleared below, so a later rebuild
        // does not apply it twice. A kinematic body discards it, since its motion comes from its
        // transform.
        if (!rigidbody.isKinematic) {
            raw->setLinearVelocity(ToBt(keptVelocity));
            raw->setAngularVelocity(ToBt(keptAngular));
            raw->applyCentralForce(ToBt(rigidbody.pendingForce));
            raw->applyTorque(ToBt(rigidbody.pendingTorque));
        }
        rigidbody.pendingVelocity = rigidbody.pendingAngularVelocity = glm::vec3(0.0f);
        rigidbody.pendingForce = rigidbody.pendingTorque = glm::vec3(0.0f);
    }

    // Walks the records one by one, so the cost grows with the number of bodies.
    PhysicsBody* FindStatic(const Collider& collider) const {
        for (const auto& body : bodies) {
            if (body->staticCollider.Get() == &collider) return body.get();
        }
        return nullptr;
    }

    // The collider's centre goes into the pose, because the shape is built without it.
    btTransform StaticPose(const Collider& collider) const {
        const Transform& transform = collider.gameObject().transform();
        return btTransform(ToBt(transform.rotation()), ToBt(transform.TransformPoint(collider.center)));
    }

    // The old record goes first and a new one follows only if the collider still stands alone. A
    // disabled collider, or one that has since come under a Rigidbody, thus ends up without a
    // static copy that would collide beside the body.
    void BuildStatic(Collider& collider) {
        if (PhysicsBody* existing = FindStatic(collider)) RemoveRecord(*existing);
        GameObject& object = collider.gameObject();
        if (!collider.isActiveAndEnabled() || object.isDestroyed() || collider.attachedRigidbody()) return;
        auto body = std::make_unique<PhysicsBody>();
        body->shape = ShapeOf(collider, object.transform().lossyScale(), *body);
        body->partObjects.emplace_back(&object);
        auto staticObject = std::make_unique<btCollisionObject>();
        staticObject->setCollisionShape(body->shape);
        staticObject->setWorldTransform(StaticPose(collider));
        staticObject->setFriction(collider.friction);
        staticObject->setRestitution(collider.restitution);
        body->owner = &object;
        body->staticCollider = &collider;
        body->syncedVersion = object.transform().poseVersion();
        btCollisionObject* raw = staticObject.get();
        body->object = std::move(staticObject);
        world.addCollisionObject(raw, GroupOf(object.layer), MaskOf(object.layer));
        AddRecord(std::move(body));
    }

    void BuildPending() {
        // Swap first so a rebuild request made during a build is kept for next time.
        std::vector<PendingBuild> builds;
        builds.swap(pendingBuilds);
        // A body asked for by its own enabling and by its colliders' is built once: a second build would take
        // it out of the broadphase and put it back, which costs a walk of every body for each.
        std::unordered_set<const void*> built;
        for (const PendingBuild& build : builds) {
            Rigidbody* rigidbody = build.rigidbody.Get();
            // The first request for an object fixes its place in the build order and so its
            // serial; repeats in the same batch are skipped.
            if (rigidbody && built.insert(rigidbody).second) BuildBody(*rigidbody);
            Collider* collider = build.collider.Get();
            if (collider && built.insert(collider).second) BuildStatic(*collider);
        }
    }

    void SyncFromTransforms() {
        for (const auto& body : bodies) {
            GameObject* object = body->owner.Get();
            if (!object) continue;
            const Transform& transform = object->transform();
            btRigidBody* rigid = body->rigid();
            // A kinematic body takes its object's pose at each step, whether or not the version
            // changed, and WriteBack leaves its transform alone. The pose it had before is kept in
            // `lastPose`.
            if (body->kinematic) {
                body->lastPose = rigid->getWorldTransform();
                rigid->setWorldTransform(PoseOf(transform));
                continue;
            }
            if (transform.poseVersion() == body->syncedVersion) continue;
            // Code moved the object: carry the body there, keeping its velocity.
            body->syncedVersion = transform.poseVersion();
            if (rigid) {
                // The manifolds still describe the place the body is leaving, so this wakes what
                // leaned on it there.
                WakeTouching(*body);
                const btTransform pose = PoseOf(transform);
                rigid->setWorldTransform(pose);
                // Bullet keeps a second pose for interpolation; left at the old place, it would
                // disagree with the jump.
                rigid->setInterpolationWorldTransform(pose);
                body->Wake();
            } else if (Collider* collider = body->staticCollider.Get()) {
                body->object->setWorldTransform(StaticPose(*collider));
            }
            world.UpdateBounds(*body->object);
        }
    }

    void WriteBack() {
        for (const auto& body : bodies) {
            // A sleeping body has not moved, so its transform is left alone, which spares a
            // resting pile the cost. A body with a carrier is written even while inactive.
            if (body->kinematic || (!body->object->isActive() && !body->carrier)) continue;
            btRigidBody* rigid = body->rigid();
            GameObject* object = body->owner.Get();
            if (!rigid || !object) continue;
            const btTransform& pose = rigid->getWorldTransform();
            Transform& transform = object->transform();
            transform.SetPosition(ToGlm(pose.getOrigin()));
            transform.SetRotation(ToGlm(pose.getRotation()));
            // The writes above change the version too. Recording it keeps the next sync from
            // mistaking them for a move by code, which would wake the body and its neighbours.
            body->syncedVersion = transform.poseVersion();
        }
    }

    // Bullet leaves a manifold's companion ids to solvers that batch by them, which ours does not: the first
    // one says whether the manifold touched after the last step, so finding new contacts needs no lookups.
    static bool WasTouching(const btPersistentManifold& manifold) { return manifold.m_companionIdA != 0; }
    static void SetTouching(btPersistentManifold& manifold, bool touching) {
        manifold.m_companionIdA = touching ? 1 : 0;
    }

    // Returns one entry per pair that began touching in this step, older bodies first, and
    // refreshes the touching marks and the pair count on the way. It needs to run once per step,
    // since the marks it sets are what the next call compares against.
    std::vector<NewContact> FindNewContacts() {
        std::vector<NewContact> found;
        compoundTouchingNext.clear();
        touchingPairs = 0;
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            const int count = manifold->getNumContacts();
            const bool wasTouching = WasTouching(*manifold);
            // Losing the last point ends the touch, so the next approach counts as new.
            if (count == 0) {
                SetTouching(*manifold, false);
                continue;
            }
            // A new pair with a gap of 0.004 m counts as touching. If the gap then grows to 0.008
            // m while points remain, it still does, whereas a pair first seen at 0.008 m does not
            // yet.
            bool touches = wasTouching;
            for (int p = 0; p < count && !touches; ++p)
                touches = manifold->getContactPoint(p).getDistance() <= kEnterDistance;
            SetTouching(*manifold, touches);
            if (!touches) continue;
            const auto* a = static_cast<const PhysicsBody*>(manifold->getBody0()->getUserPointer());
            const auto* b = static_cast<const PhysicsBody*>(manifold->getBody1()->getUserPointer());
            // The older body hears first, whatever order Bullet keeps the pair in.
            const bool swapped = a->serial > b->serial;
            if (swapped) std::swap(a, b);
            const std::uint64_t key = PairKey(a->serial, b->serial);
            // A pair of compound bodies keeps a manifold per pair of parts; it still starts touching once.
            const bool compound = a->compound || b->compound;
            // A compound pair can show up in several manifolds, so its key is collected here and
            // counted after duplicates are removed. Other pairs have one manifold and are counted
            // at once.
            if (compound) {
                compoundTouchingNext.push_back(key);
            } else {
                ++touchingPairs;
            }
            if (wasTouching) continue;
            // The list still holds the previous step's keys, sorted. A second part of a body that
            // already touches gets a fresh manifold, but the pair is found here and not reported
            // again.
            if (compound && std::binary_search(compoundTouching.begin(), compoundTouching.end(), key)) continue;
            NewContact contact{key, a->owner, b->owner, a->rigidbody, b->rigidbody, VelocityOf(*a), VelocityOf(*b), {}};
            for (int p = 0; p < count; ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                // Bullet's normal points from its second body to its first. When the older body is
                // Bullet's second, the sign flips so that the normal still points towards `a`, and
                // the contact position is read from the other side as well.
                const glm::vec3 normalTowardsA =
                    swapped ? -ToGlm(point.m_normalWorldOnB) : ToGlm(point.m_normalWorldOnB);
                const btVector3& onA = swapped ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
                contact.pointsOnA.push_back({ToGlm(onA), normalTowardsA, point.getDistance()});
            }
            found.push_back(std::move(contact));
        }
        // The next step's binary search needs the keys sorted, and removing duplicates makes the
        // size the number of compound pairs.
        std::sort(compoundTouchingNext.begin(), compoundTouchingNext.end());
        compoundTouchingNext.erase(std::unique(compoundTouchingNext.begin(), compoundTouchingNext.end()),
                                   compoundTouchingNext.end());
        compoundTouching.swap(compoundTouchingNext);
        touchingPairs += static_cast<int>(compoundTouching.size());
        // Orders by the older serial, then the younger: pair (2, 9) comes before (3, 4). The sort
        // is stable, so when parts of a compound begin touching together, the first manifold found
        // supplies the points and the rest are dropped.
        std::stable_sort(found.begin(), found.end(),
                         [](const NewContact& x, const NewContact& y) { return x.order < y.order; });
        found.erase(std::unique(found.begin(), found.end(),
                                [](const NewContact& x, const NewContact& y) { return x.order == y.order; }),
                    found.end());
        return found;
    }

    // True as soon as either object is missing or marked as destroyed, even if its memory is still
    // there.
    static bool Gone(const Handle<GameObject>& a, const Handle<GameObject>& b) {
        const GameObject* x = a.Get();
        const GameObject* y = b.Get();
        return !x || !y || x->isDestroyed() || y->isDestroyed();
    }

    // Every component of `self` hears of `other`; a handler that removes either ends the delivery.
    static void Deliver(const NewContact& contact, bool toA) {
        const Handle<GameObject>& self = toA ? contact.a : contact.b;
        const Handle<GameObject>& other = toA ? contact.b : contact.a;
        if (Gone(self, other)) return;
        Collision collision;
        collision.gameObject = other.Get();
        collision.rigidbody = (toA ? contact.bodyB : contact.bodyA).Get();
        collision.relativeVelocity =
            toA ? contact.velocityB - contact.velocityA : contact.velocityA - contact.velocityB;
        collision.contacts = contact.pointsOnA;
        // The stored normals point towards `a`; the other side gets a copy with them reversed, so
        // each receiver sees normals pointing at itself.
        if (!toA) {
            for (ContactPoint& point : collision.contacts) point.normal = -point.normal;
        }
        // A handler may add or remove components, which would disturb a walk over the live list.
        // The walk uses a snapshot of handles instead, so a component added meanwhile does not
        // hear this contact and a removed one is skipped.
        std::vector<Handle<Component>> components;
        for (const auto& component : self.Get()->components()) components.emplace_back(component.get());
        for (const Handle<Component>& handle : components) {
            if (Gone(self, other)) return;
            if (Component* component = handle.Get()) ComponentEvents::CollisionEnter(*component, collision);
        }
    }
};

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : impl(std::make_unique<Impl>(settings)) { current = this; }

PhysicsWorld::~PhysicsWorld() {
    if (current == this) current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return current; }

// To be called when the whole scene goes: it drops the pairs once and makes later removals skip
// the waking of neighbours. Stepping afterwards would miss contacts between bodies that stayed.
void PhysicsWorld::BeforeTeardown() {
    impl->DropAllPairs();
    impl->closing = true;
}

void PhysicsWorld::Simulate() {
    // Unused time carries over between frames: a frame of 1/30 s runs two steps, while at 1/120 s
    // every second frame runs one.
    impl->accumulator += Time::deltaTime();
    int stepsThisFrame = 0;
    // The small tolerance keeps frames of exactly 1/60 s at exactly one step each despite rounding.
    while (impl->accumulator >= kStep - 1e-6 && stepsThisFrame < impl->settings.maxStepsPerFrame) {
        // Fixed updates come before the step, so forces and moves they make take effect in it.
        if (Engine::Exists()) Engine::Current().scene().RunFixedUpdates();
        Step();
        impl->accumulator -= kStep;
        ++stepsThisFrame;
    }
    // Drops the backlog of a slow frame: 0.5 s with a limit of 4 steps leaves about 0.43 s, which
    // is cut to one step. Without this, the game would run fast for many frames to catch up. It
    // also lifts the tiny negative remainder the tolerance allows back to 0.
    impl->accumulator = std::clamp(impl->accumulator, 0.0, static_cast<double>(kStep));
}

// The order matters: bodies must exist before poses are synced, and transforms are written back
// before contacts are delivered, so handlers read positions from this step.
void PhysicsWorld::Step() {
    impl->BuildPending();
    impl->SyncFromTransforms();
    if (impl->settings.restInsideAwakePiles) impl->resting.Carry();
    // With 0 substeps Bullet advances once by exactly the given time and skips its own time
    // keeping, which would compete with the accumulator in Simulate.
    impl->world.stepSimulation(kStep, 0, kStep);
    impl->world.ReleasePredictiveContacts();
    ++impl->steps;
    impl->WriteBack();
    if (impl->settings.restInsideAwakePiles) impl->resting.Update();
    // Collected in full before any handler runs, because a handler can remove bodies and with them
    // the manifolds being scanned. Rebuilds it asks for wait for the next build.
    const std::vector<NewContact> contacts = impl->FindNewContacts();
    for (const NewContact& contact : contacts) {
        Impl::Deliver(contact, true);
        Impl::Deliver(contact, false);
    }
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) { impl->world.setGravity(ToBt(gravity)); }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    const auto bitA = 1u << (a & 31);
    const auto bitB = 1u << (b & 31);
    auto& maskA = impl->layerMasks[static_cast<std::size_t>(a & 31)];
    auto& maskB = impl->layerMasks[static_cast<std::size_t>(b & 31)];
    // Both directions change together: ignoring layers 3 and 5 clears bit 5 in entry 3 and bit 3
    // in entry 5.
    maskA = ignore ? (maskA & ~bitB) : (maskA | bitB);
    maskB = ignore ? (maskB & ~bitA) : (maskB | bitA);
    // Bodies already in the world take the new masks.
    for (const auto& body : impl->bodies) {
        btBroadphaseProxy* proxy = body->object->getBroadphaseHandle();
        GameObject* owner = body->owner.Get();
        // The proxy holds its own copy of the mask from when the body joined, so a change to the
        // table alone would not reach it.
        if (proxy && owner) proxy->m_collisionFilterMask = impl->MaskOf(owner->layer);
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    // One direction is enough to ask, since the table is symmetric.
    return (impl->layerMasks[static_cast<std::size_t>(a & 31)] & (1u << (b & 31))) != 0;
}

namespace {

struct LayerRayCallback final : public btCollisionWorld::ClosestRayResultCallback {
    LayerRayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask)
        : ClosestRayResultCallback(from, to), layerMask(mask) {}

    // Replaces Bullet's own group and mask test with the caller's layer mask. The group holds the
    // layer's single bit, so a body on layer 3 passes when the mask contains 8. Objects marked
    // destroyed are passed through even if their record is still present.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* body = static_cast<const PhysicsBody*>(object->getUserPointer());
        const GameObject* owner = body ? body->owner.Get() : nullptr;
        return owner && !owner->isDestroyed() &&
               (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound shape Bullet reports the child's index in this field; a plain shape
        // brings no shape info and counts as part 0. Bullet reports a hit only if it is closer
        // than the last, so the value left at the end belongs to the closest.
        part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    std::uint32_t layerMask;
    int part = 0;
};

}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) const {
    // Builds what is waiting, so an object enabled since the last step can already be hit.
    impl->BuildPending();
    // The default limit of 1e30 would overflow a float when squared, so the ray is capped at a
    // million metres.
    const float reach = std::min(maxDistance, 1e6f);
    const btVector3 from = ToBt(ray.origin);
    // The direction may have any length except zero, which cannot be normalised.
    const btVector3 to = ToBt(ray.origin + glm::normalize(ray.direction) * reach);
    LayerRayCallback callback(from, to, layerMask);
    impl->world.rayTest(from, to, callback);
    if (!callback.hasHit()) return false;
    const auto* body = static_cast<const PhysicsBody*>(callback.m_collisionObject->getUserPointer());
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
    // The fraction runs from 0 to 1 along the ray: 0.25 with a reach of 100 is a distance of 25.
    hit.distance = callback.m_closestHitFraction * reach;
    const std::size_t part = static_cast<std::size_t>(std::max(callback.part, 0));
    // Names the object that holds the collider which was hit, not the body's root. If that object
    // is gone, the line below falls back to the owner.
    hit.gameObject = part < body->partObjects.size() ? body->partObjects[part].Get() : body->owner.Get();
    if (!hit.gameObject) hit.gameObject = body->owner.Get();
    hit.rigidbody = body->rigidbody.Get();
    return true;
}

PhysicsStats PhysicsWorld::stats() const {
    PhysicsStats stats;
    // Static colliders have no rigid body and are counted apart. Kinematic bodies count as bodies
    // but not as awake, because they are kept active even when nothing moves them.
    for (const auto& body : impl->bodies) {
        if (body->rigid()) {
            ++stats.bodies;
            if (body->object->isActive() && !body->kinematic) ++stats.awakeBodies;
        } else {
            ++stats.staticColliders;
        }
    }
    stats.touchingPairs = impl->touchingPairs;
    stats.steps = impl->steps;
    return stats;
}

// Only queues, so several colliders enabled together lead to one build. Repeated requests are
// harmless, as BuildPending skips duplicates.
void PhysicsWorld::RequestBuild(Rigidbody& body) { impl->pendingBuilds.push_back({Handle<Rigidbody>(&body), {}}); }

void PhysicsWorld::RequestBuild(Collider& collider) {
    impl->pendingBuilds.push_back({{}, Handle<Collider>(&collider)});
}

void PhysicsWorld::Remove(Rigidbody& rigidbody) {
    if (!rigidbody.body) return;
    // Saved before the record is destroyed, so a body that is switched off and on again continues
    // at its old speed. Unlike a build, the removal happens at once.
    rigidbody.pendingVelocity = rigidbody.velocity();
    rigidbody.pendingAngularVelocity = rigidbody.angularVelocity();
    impl->RemoveRecord(*rigidbody.body);
    rigidbody.body = nullptr;
}

void PhysicsWorld::Remove(Collider& collider) {
    // A collider that is part of a Rigidbody has no static record, so nothing happens for it here.
    if (PhysicsBody* body = impl->FindStatic(collider)) impl->RemoveRecord(*body);
}
