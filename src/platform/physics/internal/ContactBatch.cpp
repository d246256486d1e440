#include "platform/physics/internal/ContactBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace {

using Lanes = ContactBatch::Lanes;
using LaneVector = ContactBatch::LaneVector;
using LaneRow = ContactBatch::LaneRow;

constexpr int kLanes = ContactBatch::kLanes;

LaneVector operator+(const LaneVector& p, const LaneVector& q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }
LaneVector operator-(const LaneVector& p, const LaneVector& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
LaneVector operator*(const LaneVector& p, Lanes s) { return {p.x * s, p.y * s, p.z * s}; }
Lanes Dot(const LaneVector& p, const LaneVector& q) { return p.x * q.x + p.y * q.y + p.z * q.z; }
Lanes Max(Lanes p, Lanes q) { return p > q ? p : q; }
Lanes Min(Lanes p, Lanes q) { return p < q ? p : q; }

Lanes Sqrt(Lanes p) {
#if defined(__SSE2__)
    return reinterpret_cast<Lanes>(_mm_sqrt_ps(reinterpret_cast<__m128>(p)));
#else
    for (int lane = 0; lane < kLanes; ++lane) p[lane] = std::sqrt(p[lane]);
    return p;
#endif
}

// One row as it is built, before it joins its lane.
struct Row {
    btVector3 direction, armA, armB, turnA, turnB;
    float inverseK = 0.0f;
};

Row MakeRow(const BodyMass& massA, const BodyMass& massB, const btVector3& direction, const btVector3& rA,
            const btVector3& rB) {
    Row row;
    row.direction = direction;
    row.armA = rA.cross(direction);
    row.armB = rB.cross(direction);
    row.turnA = massA.inverseInertia * row.armA;
    row.turnB = massB.inverseInertia * row.armB;
    const float k = massA.inverseMass + massB.inverseMass + row.armA.dot(row.turnA) + row.armB.dot(row.turnB);
    row.inverseK = k > 0.0f ? 1.0f / k : 0.0f;
    return row;
}

float Speed(const Row& row, const BodyVelocity& a, const BodyVelocity& b) {
    return row.direction.dot(a.linear - b.linear) + row.armA.dot(a.angular) - row.armB.dot(b.angular);
}

// A tangent basis that turns smoothly with the normal over the poses coins take (lying flat, or on edge), so
// friction carried over from the last step still points the same way.
void TangentsOf(const btVector3& normal, btVector3& first, btVector3& second) {
    const btVector3 reference = std::fabs(normal.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(0, 0, 1);
    first = reference.cross(normal).normalized();
    second = normal.cross(first);
}

// The point a manifold's friction state is read from: the longest-lived one, which is the least likely to be new.
const btManifoldPoint& OldestPoint(const btPersistentManifold& manifold) {
    int oldest = 0;
    for (int i = 1; i < manifold.getNumContacts(); ++i) {
        if (manifold.getContactPoint(i).getLifeTime() > manifold.getContactPoint(oldest).getLifeTime()) oldest = i;
    }
    return manifold.getContactPoint(oldest);
}

void Set(LaneVector& lanes, int lane, const btVector3& v) {
    lanes.x[lane] = v.x();
    lanes.y[lane] = v.y();
    lanes.z[lane] = v.z();
}

void Set(LaneRow& lanes, int lane, const Row& row) {
    Set(lanes.direction, lane, row.direction);
    Set(lanes.armA, lane, row.armA);
    Set(lanes.armB, lane, row.armB);
    Set(lanes.turnA, lane, row.turnA);
    Set(lanes.turnB, lane, row.turnB);
    lanes.inverseK[lane] = row.inverseK;
}

// The two bodies of every lane, as lanes.
struct LaneBodies {
    LaneVector linearA, angularA, linearB, angularB;
};

#if defined(__SSE2__)
// Four bodies' velocities, each a row of four floats, turned into lanes by one transpose per vector.
inline __attribute__((always_inline)) void Transpose(const btVector3& v0, const btVector3& v1, const btVector3& v2,
                                                     const btVector3& v3, LaneVector& out) {
    __m128 r0 = _mm_loadu_ps(v0.m_floats);
    __m128 r1 = _mm_loadu_ps(v1.m_floats);
    __m128 r2 = _mm_loadu_ps(v2.m_floats);
    __m128 r3 = _mm_loadu_ps(v3.m_floats);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    out.x = reinterpret_cast<Lanes&>(r0);
    out.y = reinterpret_cast<Lanes&>(r1);
    out.z = reinterpret_cast<Lanes&>(r2);
}

inline __attribute__((always_inline)) void Untranspose(const LaneVector& in, btVector3& v0, btVector3& v1,
                                                       btVector3& v2, btVector3& v3) {
    __m128 r0 = reinterpret_cast<const __m128&>(in.x);
    __m128 r1 = reinterpret_cast<const __m128&>(in.y);
    __m128 r2 = reinterpret_cast<const __m128&>(in.z);
    __m128 r3 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(v0.m_floats, r0);
    _mm_storeu_ps(v1.m_floats, r1);
    _mm_storeu_ps(v2.m_floats, r2);
    _mm_storeu_ps(v3.m_floats, r3);
}
#else
inline void Transpose(const btVector3& v0, const btVector3& v1, const btVector3& v2, const btVector3& v3,
                      LaneVector& out) {
    const btVector3* rows[] = {&v0, &v1, &v2, &v3};
    for (int lane = 0; lane < kLanes; ++lane) Set(out, lane, *rows[lane]);
}

inline void Untranspose(const LaneVector& in, btVector3& v0, btVector3& v1, btVector3& v2, btVector3& v3) {
    btVector3* rows[] = {&v0, &v1, &v2, &v3};
    for (int lane = 0; lane < kLanes; ++lane) rows[lane]->setValue(in.x[lane], in.y[lane], in.z[lane]);
}
#endif

inline __attribute__((always_inline)) LaneBodies GatherBodies(const BodyVelocity* velocities,
                                                              const std::array<int, kLanes>& a,
                                                              const std::array<int, kLanes>& b) {
    const BodyVelocity& a0 = velocities[a[0]];
    const BodyVelocity& a1 = velocities[a[1]];
    const BodyVelocity& a2 = velocities[a[2]];
    const BodyVelocity& a3 = velocities[a[3]];
    const BodyVelocity& b0 = velocities[b[0]];
    const BodyVelocity& b1 = velocities[b[1]];
    const BodyVelocity& b2 = velocities[b[2]];
    const BodyVelocity& b3 = velocities[b[3]];
    LaneBodies bodies;
    Transpose(a0.linear, a1.linear, a2.linear, a3.linear, bodies.linearA);
    Transpose(a0.angular, a1.angular, a2.angular, a3.angular, bodies.angularA);
    Transpose(b0.linear, b1.linear, b2.linear, b3.linear, bodies.linearB);
    Transpose(b0.angular, b1.angular, b2.angular, b3.angular, bodies.angularB);
    return bodies;
}

// Lanes that share the fixed world or a kinematic body write back the value they read, as their rows give
// those bodies neither mass nor turn; the a side goes first, so a lane's own b wins over another's a.
inline __attribute__((always_inline)) void ScatterBodies(BodyVelocity* velocities, const std::array<int, kLanes>& a,
                                                         const std::array<int, kLanes>& b, const LaneBodies& bodies) {
    Untranspose(bodies.linearA, velocities[a[0]].linear, velocities[a[1]].linear, velocities[a[2]].linear,
                velocities[a[3]].linear);
    Untranspose(bodies.angularA, velocities[a[0]].angular, velocities[a[1]].angular, velocities[a[2]].angular,
                velocities[a[3]].angular);
    Untranspose(bodies.linearB, velocities[b[0]].linear, velocities[b[1]].linear, velocities[b[2]].linear,
                velocities[b[3]].linear);
    Untranspose(bodies.angularB, velocities[b[0]].angular, velocities[b[1]].angular, velocities[b[2]].angular,
                velocities[b[3]].angular);
}

inline __attribute__((always_inline)) Lanes Speed(const LaneRow& row, const LaneBodies& bodies) {
    return Dot(row.direction, bodies.linearA - bodies.linearB) + Dot(row.armA, bodies.angularA) -
           Dot(row.armB, bodies.angularB);
}

inline __attribute__((always_inline)) void Push(const LaneRow& row, Lanes inverseMassA, Lanes inverseMassB,
                                                Lanes impulse, LaneBodies& bodies) {
    bodies.linearA = bodies.linearA + row.direction * (inverseMassA * impulse);
    bodies.angularA = bodies.angularA + row.turnA * impulse;
    bodies.linearB = bodies.linearB - row.direction * (inverseMassB * impulse);
    bodies.angularB = bodies.angularB - row.turnB * impulse;
}

}  // namespace

ContactBatch::ContactBatch() {
    // All-zero rows apply no impulse, and the empty lanes' bodies are the fixed world, index 0.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void ContactBatch::Load(int lane, btPersistentManifold& manifold, int bodyA, int bodyB, const Setup& setup) {
    const auto slot = static_cast<std::size_t>(lane);
    a[slot] = bodyA;
    b[slot] = bodyB;
    const BodyMass& massA = setup.masses[bodyA];
    const BodyMass& massB = setup.masses[bodyB];
    const BodyVelocity& velocityA = setup.velocities[bodyA];
    const BodyVelocity& velocityB = setup.velocities[bodyB];
    const ContactSolverSettings& settings = *setup.settings;
    inverseMassA[lane] = massA.inverseMass;
    inverseMassB[lane] = massB.inverseMass;
    const btVector3& originA = manifold.getBody0()->getWorldTransform().getOrigin();
    const btVector3& originB = manifold.getBody1()->getWorldTransform().getOrigin();
    const float inverseStep = 1.0f / setup.step;

    btVector3 centre(0, 0, 0);
    btVector3 normalSum(0, 0, 0);
    int count = 0;
    for (int i = 0; i < manifold.getNumContacts() && count < kPoints; ++i) {
        btManifoldPoint& point = manifold.getContactPoint(i);
        if (point.getDistance() > manifold.getContactProcessingThreshold()) continue;
        const Row row = MakeRow(massA, massB, point.m_normalWorldOnB, point.getPositionWorldOnA() - originA,
                                point.getPositionWorldOnB() - originB);
        // Bounces are judged by the speed the bodies arrive with.
        const float approach = Speed(row, velocityA, velocityB);
        const float bounce = approach < -setup.restitutionThreshold ? -approach * point.m_combinedRestitution : 0.0f;
        const float gap = point.getDistance();
        LanePoint& lanePoint = points[static_cast<std::size_t>(count)];
        Set(lanePoint.row, lane, row);
        if (gap > 0.0f) {
            // Not yet touching: it may close the gap within this step, no more.
            lanePoint.target[lane] = bounce - gap * inverseStep;
        } else {
            const float depth = std::max(-gap - settings.allowedPenetration, 0.0f);
            lanePoint.target[lane] =
                bounce + std::min(depth * settings.separationRate * inverseStep, settings.maxSeparationSpeed);
            lanePoint.pushTarget[lane] = depth * settings.pushRate * inverseStep;
        }
        lanePoint.impulse[lane] = point.m_appliedImpulse * settings.warmStart;
        sources[slot][static_cast<std::size_t>(count)] = &point;
        centre += (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
        normalSum += point.m_normalWorldOnB;
        friction[lane] = point.m_combinedFriction;
        ++count;
    }
    pointsOf[slot] = count;
    pointCount = std::max(pointCount, count);
    if (count == 0) return;
    centre /= static_cast<float>(count);
    // Points of one manifold may disagree on the normal in a deep overlap; the first one then decides.
    const btVector3 manifoldNormal =
        normalSum.length2() > 0.25f ? normalSum.normalized() : sources[slot][0]->m_normalWorldOnB;
    Set(normal, lane, manifoldNormal);

    // Friction acts at the centre of the patch; its twist about the normal is held by the points' levers.
    for (int i = 0; i < count; ++i) {
        const btManifoldPoint& point = *sources[slot][static_cast<std::size_t>(i)];
        const btVector3 offset = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f - centre;
        points[static_cast<std::size_t>(i)].lever[lane] =
            (offset - manifoldNormal * offset.dot(manifoldNormal)).length();
    }
    btVector3 first, second;
    TangentsOf(manifoldNormal, first, second);
    Set(tangent1, lane, MakeRow(massA, massB, first, centre - originA, centre - originB));
    Set(tangent2, lane, MakeRow(massA, massB, second, centre - originA, centre - originB));
    const btVector3 turnA = massA.inverseInertia * manifoldNormal;
    const btVector3 turnB = massB.inverseInertia * manifoldNormal;
    Set(twistTurnA, lane, turnA);
    Set(twistTurnB, lane, turnB);
    const float twistK = manifoldNormal.dot(turnA) + manifoldNormal.dot(turnB);
    twistInverseK[lane] = twistK > 0.0f ? 1.0f / twistK : 0.0f;
    const btManifoldPoint& oldest = OldestPoint(manifold);
    tangentImpulse1[lane] = oldest.m_appliedImpulseLateral1 * settings.warmStart;
    tangentImpulse2[lane] = oldest.m_appliedImpulseLateral2 * settings.warmStart;
    twistImpulse[lane] = oldest.m_prevRHS * settings.warmStart;
}

void ContactBatch::WarmStart(BodyVelocity* velocities) const {
    LaneBodies bodies = GatherBodies(velocities, a, b);
    Push(tangent1, inverseMassA, inverseMassB, tangentImpulse1, bodies);
    Push(tangent2, inverseMassA, inverseMassB, tangentImpulse2, bodies);
    bodies.angularA = bodies.angularA + twistTurnA * twistImpulse;
    bodies.angularB = bodies.angularB - twistTurnB * twistImpulse;
    for (int i = 0; i < pointCount; ++i) {
        const LanePoint& point = points[static_cast<std::size_t>(i)];
        Push(point.row, inverseMassA, inverseMassB, point.impulse, bodies);
    }
    ScatterBodies(velocities, a, b, bodies);
}

void ContactBatch::SolveVelocities(BodyVelocity* velocities) {
    LaneBodies bodies = GatherBodies(velocities, a, b);

    // Non-penetration first, so the friction after it is held by what the points carry in this pass rather than
    // in the last one; piles leave fewer coins standing on their rims.
    const Lanes zero{};
    Lanes normalImpulse{};
    Lanes twistLimit{};
    for (int i = 0; i < pointCount; ++i) {
        LanePoint& point = points[static_cast<std::size_t>(i)];
        const Lanes impulse = Max(point.impulse + (point.target - Speed(point.row, bodies)) * point.row.inverseK, zero);
        Push(point.row, inverseMassA, inverseMassB, impulse - point.impulse, bodies);
        point.impulse = impulse;
        normalImpulse += impulse;
        twistLimit += impulse * point.lever;
    }

    // Twist about the normal and sliding at the centre, both held by the manifold's normal impulses.
    twistLimit *= friction;
    const Lanes spin = Dot(normal, bodies.angularA - bodies.angularB);
    Lanes twist = Max(Min(twistImpulse - spin * twistInverseK, twistLimit), -twistLimit);
    bodies.angularA = bodies.angularA + twistTurnA * (twist - twistImpulse);
    bodies.angularB = bodies.angularB - twistTurnB * (twist - twistImpulse);

    // Both tangent directions at once, held inside the friction circle, so sliding has no preferred axis.
    const Lanes limit = friction * normalImpulse;
    Lanes impulse1 = tangentImpulse1 - Speed(tangent1, bodies) * tangent1.inverseK;
    Lanes impulse2 = tangentImpulse2 - Speed(tangent2, bodies) * tangent2.inverseK;
    // Sliding and twisting draw on the same friction: every point of a patch that slides and turns at once
    // slips one way, so the patch cannot also resist its whole twist. Each is first held to its own limit,
    // then both inside the ellipse (slide / limit)^2 + (twist / twist limit)^2 <= 1.
    const Lanes one{1.0f, 1.0f, 1.0f, 1.0f};
    const Lanes tiny{1e-30f, 1e-30f, 1e-30f, 1e-30f};
    const Lanes squared = impulse1 * impulse1 + impulse2 * impulse2;
    const Lanes circle = Min(limit / Sqrt(Max(squared, tiny)), one);
    const Lanes slide = squared * circle * circle / Max(limit * limit, tiny);
    const Lanes turn = twist * twist / Max(twistLimit * twistLimit, tiny);
    const Lanes shared = one / Sqrt(Max(slide + turn, one));
    const Lanes appliedTwist = twist;
    twist *= shared;
    impulse1 *= circle * shared;
    impulse2 *= circle * shared;
    bodies.angularA = bodies.angularA + twistTurnA * (twist - appliedTwist);
    bodies.angularB = bodies.angularB - twistTurnB * (twist - appliedTwist);
    twistImpulse = twist;
    Push(tangent1, inverseMassA, inverseMassB, impulse1 - tangentImpulse1, bodies);
    Push(tangent2, inverseMassA, inverseMassB, impulse2 - tangentImpulse2, bodies);
    tangentImpulse1 = impulse1;
    tangentImpulse2 = impulse2;
    ScatterBodies(velocities, a, b, bodies);
}

void ContactBatch::SolvePositions(BodyVelocity* pushVelocities) {
    LaneBodies bodies = GatherBodies(pushVelocities, a, b);
    const Lanes zero{};
    for (int i = 0; i < pointCount; ++i) {
        LanePoint& point = points[static_cast<std::size_t>(i)];
        const Lanes impulse =
            Max(point.pushImpulse + (point.pushTarget - Speed(point.row, bodies)) * point.row.inverseK, zero);
        Push(point.row, inverseMassA, inverseMassB, impulse - point.pushImpulse, bodies);
        point.pushImpulse = impulse;
    }
    ScatterBodies(pushVelocities, a, b, bodies);
}

void ContactBatch::Store() const {
    for (int lane = 0; lane < kLanes; ++lane) {
        const auto slot = static_cast<std::size_t>(lane);
        for (int i = 0; i < pointsOf[slot]; ++i) {
            btManifoldPoint& point = *sources[slot][static_cast<std::size_t>(i)];
            point.m_appliedImpulse = points[static_cast<std::size_t>(i)].impulse[lane];
            // The manifold's friction, kept in each of its points: whichever lives longest carries it on.
            point.m_appliedImpulseLateral1 = tangentImpulse1[lane];
            point.m_appliedImpulseLateral2 = tangentImpulse2[lane];
            point.m_prevRHS = twistImpulse[lane];
        }
    }
}
