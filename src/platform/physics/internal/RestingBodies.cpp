#include "platform/physics/internal/RestingBodies.h"

#include <algorithm>
#include <cmath>

#include <LinearMath/btTransformUtil.h>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/DynamicsWorld.h"
#include "platform/physics/internal/PhysicsBody.h"

namespace {

// A body still for this long rests even inside an awake pile; something touching it faster than these wakes it.
constexpr float kRestAfterSeconds = 0.5f;
constexpr float kWakeSpeed = 0.1f;  // m/s
constexpr float kWakeSpin = 1.0f;   // rad/s
// A carried body's count is of where it lies on its carrier, not of its speed, so a shorter one is as sure. A
// nudge slower than its wake speed would move a coin lying on a coin (friction 0.5) less than 2.5 mm.
constexpr float kCarriedRestAfterSeconds = 0.25f;
constexpr float kCarriedWakeSpeed = 0.15f;  // m/s
// A body lies on another where their contact faces up by at least this much (60 degrees from vertical).
constexpr float kLiesOn = 0.5f;
// A body tilted less than this (10 degrees) lies flat enough to rest where it jitters in place.
constexpr float kLiesFlat = 0.985f;
// A body counts as still while it stays this close to where it lay when the count began (on its carrier, if it
// rides one): 2 mm, 2 degrees (the trace of a turn by 2 degrees is 1 + 2 cos 2°).
constexpr float kStillDrift = 0.002f;  // m
constexpr float kStillTrace = 2.99878f;

PhysicsBody& BodyOf(const btCollisionObject* object) { return *static_cast<PhysicsBody*>(object->getUserPointer()); }

bool Awake(const PhysicsBody& body) { return body.dynamic() && body.object->isActive(); }
bool Asleep(const PhysicsBody& body) { return body.dynamic() && !body.object->isActive(); }

// How fast a body moves at a point: a carried one as its carrier, a static one not at all.
btVector3 SpeedAt(const PhysicsBody& body, const btVector3& point) {
    const btRigidBody* rigid = body.rigid();
    return rigid ? rigid->getVelocityInLocalPoint(point - rigid->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

btVector3 SpinOf(const PhysicsBody& body) {
    const btRigidBody* rigid = body.rigid();
    return rigid ? rigid->getAngularVelocity() : btVector3(0, 0, 0);
}

// Whether `moving` moves against `still` fast enough to end its rest: compared at the mover's centre, where a
// loose body's own spin does not count.
bool Disturbs(const PhysicsBody& moving, const PhysicsBody& still) {
    const btVector3 centre = moving.object->getWorldTransform().getOrigin();
    const float wakeSpeed = still.carrier ? kCarriedWakeSpeed : kWakeSpeed;
    return (SpeedAt(moving, centre) - SpeedAt(still, centre)).length2() > wakeSpeed * wakeSpeed ||
           (SpinOf(moving) - SpinOf(still)).length2() > kWakeSpin * kWakeSpin;
}

// The carrier a body moves with: a kinematic body itself, a carried body its carrier; null for the world.
PhysicsBody* CarrierOf(PhysicsBody& body) { return body.kinematic ? &body : body.carrier; }

// Whether a body still lies within the drift and turn of a count from where it lay when the count began.
bool StayedAt(const btTransform& then, const btTransform& now) {
    const btMatrix3x3& a = then.getBasis();
    const btMatrix3x3& b = now.getBasis();
    return (now.getOrigin() - then.getOrigin()).length2() < kStillDrift * kStillDrift &&
           a[0].dot(b[0]) + a[1].dot(b[1]) + a[2].dot(b[2]) > kStillTrace;
}

}  // namespace

RestingBodies::RestingBodies(const std::vector<std::unique_ptr<PhysicsBody>>& bodies, btCollisionDispatcher& dispatcher,
                             DynamicsWorld& world, float step)
    : bodies(bodies), dispatcher(dispatcher), world(world), step(step) {}

// Whether friction can hold a carried body through its carrier's change of speed this step: a turn that is too
// sharp makes it slide (or, dropping faster than it falls, leave), as a loose body would.
bool RestingBodies::Grips(const PhysicsBody& body, const btVector3& speedChange) const {
    const btVector3 gravity = world.getGravity();
    const float fall = gravity.length();
    if (fall == 0.0f) return speedChange.isZero();
    const btVector3 up = -gravity / fall;
    const btVector3 acceleration = speedChange / step;
    const float lift = acceleration.dot(up);
    const float sideways = (acceleration - up * lift).length();
    const float friction = body.object->getFriction() * body.carrier->object->getFriction();
    return lift > -fall && sideways <= friction * (fall + lift);
}

void RestingBodies::Carry() {
    for (const auto& body : bodies) {
        if (body->kinematic) {
            btTransformUtil::calculateVelocity(body->lastPose, body->object->getWorldTransform(), step,
                                               body->stepLinear, body->stepAngular);
        }
    }
    for (const auto& body : bodies) {
        const PhysicsBody* carrier = body->carrier;
        if (!carrier) continue;
        const btTransform& now = carrier->object->getWorldTransform();
        btRigidBody* rigid = body->rigid();
        const btTransform before = rigid->getWorldTransform();
        rigid->setWorldTransform(now * carrier->lastPose.inverseTimes(before));
        const btVector3 speed = body->SpeedOnCarrier(carrier->stepLinear, carrier->stepAngular);
        if (!Grips(*body, speed - rigid->getLinearVelocity())) {
            rigid->setWorldTransform(before);
            body->Wake();  // at the speed it had, where it was: it slides from there
            continue;
        }
        rigid->setInterpolationWorldTransform(rigid->getWorldTransform());
        rigid->setLinearVelocity(speed);
        rigid->setAngularVelocity(carrier->stepAngular);
        world.UpdateBounds(*body->object);
    }
}

void RestingBodies::ForgetCarrier(const PhysicsBody& carrier) {
    if (!carrier.kinematic) return;  // only kinematic bodies carry
    for (const auto& body : bodies) {
        if (body->carrier == &carrier) body->Wake();
        if (body->stillBeside == &carrier) {
            body->stillBeside = nullptr;
            body->stillSeconds = 0.0f;
        }
    }
}

// A resting body that something moving touches joins the solve as a body again, so the mover hands on its
// momentum instead of stopping dead as if at a wall. A carried body also wakes when it meets anything that does
// not move with it (it would be carried into it), and when nothing moving with it lies under it any more. The
// same look at the contacts notes what each awake body touches, for Update.
void RestingBodies::LookAtContacts() {
    const std::size_t count = bodies.size();
    supported.assign(count, false);
    surroundings.assign(count, {});
    // Most pairs in a pile are two loose bodies, neither still: nothing to wake, nothing to tell each other.
    // Which bodies are loose is read from one array, not from the bodies of every pair.
    loose.resize(count);
    for (const auto& body : bodies) loose[body->index] = Awake(*body) && body->stillSeconds == 0.0f;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0) continue;
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        if (loose[static_cast<std::size_t>(object0->getUserIndex())] &&
            loose[static_cast<std::size_t>(object1->getUserIndex())]) {
            continue;
        }
        PhysicsBody& a = BodyOf(object0);
        PhysicsBody& b = BodyOf(object1);
        const float aAbove = manifold->getContactPoint(0).m_normalWorldOnB.y();  // Bullet's points from b to a
        const bool aStill = a.resting || Asleep(a);
        const bool bStill = b.resting || Asleep(b);
        if (aStill || bStill) {
            const bool movingApart = a.resting ? Disturbs(b, a) : Disturbs(a, b);
            if (aStill) WakeIfDisturbed(a, b, movingApart, aAbove);
            if (bStill) WakeIfDisturbed(b, a, movingApart, -aAbove);
        }
        LookAround(a, b, aAbove);
        LookAround(b, a, -aAbove);
    }
    for (const auto& body : bodies) {
        if (body->carrier && !supported[body->index]) body->Wake();
    }
}

void RestingBodies::WakeIfDisturbed(PhysicsBody& self, PhysicsBody& other, bool movingApart, float selfAbove) {
    if (!self.carrier) {
        if (movingApart) self.Wake();
        return;
    }
    // An awake body keeps up with the carrier unless it disturbs; anything else must be carried by the same one.
    const bool alongside = Awake(other) || (other.rigid() && CarrierOf(other) == self.carrier);
    if (movingApart || !alongside) {
        self.Wake();
    } else if (selfAbove > kLiesOn) {
        supported[self.index] = true;
    }
}

void RestingBodies::LookAround(const PhysicsBody& self, PhysicsBody& other, float selfAbove) {
    if (!Awake(self)) return;
    Surroundings& around = surroundings[self.index];
    // An awake body tells nothing, unless it was still on a carrier the step before: then a stack comes to rest
    // together, not one layer after another.
    const bool awake = Awake(other);
    if (awake && other.stillSeconds == 0.0f) return;
    PhysicsBody* carrier = awake ? other.stillBeside : CarrierOf(other);
    if (!carrier) {
        around.touchesFixed = true;
        return;
    }
    if (around.carrier && around.carrier != carrier) around.carriedByTwo = true;
    around.carrier = carrier;
    if (selfAbove > kLiesOn) around.liesOnCarried = true;
}

// The carrier a body would rest carried by: one whose load it lies on, with nothing else fixed or carried near.
// A body standing on its edge is left to the shaking pile, which topples it flat.
PhysicsBody* RestingBodies::CarrierToRestOn(const PhysicsBody& body) const {
    const Surroundings& around = surroundings[body.index];
    if (around.touchesFixed || around.carriedByTwo || !around.liesOnCarried) return nullptr;
    if (std::fabs(body.object->getWorldTransform().getBasis().getColumn(1).y()) < kLiesOn) return nullptr;
    return around.carrier;
}

// Still in the world: slower than would wake a resting neighbour (or than its own sleeping speeds, if higher), and
// where it lies has not moved since the count began. A deep pile jitters about its sleeping speeds without going
// anywhere, so its speed alone would seldom tell; and a body gliding slowly along is not stopped mid-glide. A tilted
// body must also be slower than its sleeping speeds: the shaking pile is left to topple it flat.
void RestingBodies::CountStillInTheWorld(PhysicsBody& body) const {
    const btRigidBody& rigid = *body.rigid();
    const Rigidbody* settings = body.rigidbody.Get();
    const bool tilted = std::fabs(rigid.getWorldTransform().getBasis().getColumn(1).y()) < kLiesFlat;
    const float sleepLinear = settings ? settings->sleepLinearSpeed : 0.0f;
    const float sleepAngular = settings ? settings->sleepAngularSpeed : 0.0f;
    const float linear = tilted ? sleepLinear : std::max(kWakeSpeed, sleepLinear);
    const float angular = tilted ? sleepAngular : std::max(kWakeSpin, sleepAngular);
    const bool slow = rigid.getLinearVelocity().length2() < linear * linear &&
                      rigid.getAngularVelocity().length2() < angular * angular;
    const btTransform& pose = rigid.getWorldTransform();
    const bool counting = body.stillSeconds > 0.0f && !body.stillBeside;
    body.stillBeside = nullptr;
    if (slow && counting && StayedAt(body.stillPose, pose)) {
        body.stillSeconds += step;
        return;
    }
    body.stillPose = pose;
    body.stillSeconds = slow ? step : 0.0f;
}

// Still on a carrier: where it lies on it has not moved since the count began, for the same reason.
void RestingBodies::CountStillOn(PhysicsBody& body, PhysicsBody& carrier) const {
    const btRigidBody& rigid = *body.rigid();
    const btVector3 centre = rigid.getCenterOfMassPosition();
    const bool slow = (rigid.getLinearVelocity() - SpeedAt(carrier, centre)).length2() < kWakeSpeed * kWakeSpeed &&
                      (rigid.getAngularVelocity() - SpinOf(carrier)).length2() < kWakeSpin * kWakeSpin;
    const btTransform onCarrier = carrier.object->getWorldTransform().inverseTimes(rigid.getWorldTransform());
    if (slow && body.stillBeside == &carrier && StayedAt(body.stillPose, onCarrier)) {
        body.stillSeconds += step;
        return;
    }
    body.stillBeside = slow ? &carrier : nullptr;
    body.stillPose = onCarrier;
    body.stillSeconds = 0.0f;
}

// A resting body that Bullet woke wakes fully.
void RestingBodies::Update() {
    for (const auto& body : bodies) {
        if (!body->dynamic()) continue;
        btRigidBody* rigid = body->rigid();
        if (body->resting) {
            if (rigid->getActivationState() != ISLAND_SLEEPING) body->Wake();
            continue;
        }
        if (!rigid->isActive()) continue;
        PhysicsBody* carrier = CarrierToRestOn(*body);
        if (carrier) {
            CountStillOn(*body, *carrier);
        } else {
            CountStillInTheWorld(*body);
        }
        if (body->stillSeconds >= (carrier ? kCarriedRestAfterSeconds : kRestAfterSeconds)) body->Rest(carrier);
    }
}
