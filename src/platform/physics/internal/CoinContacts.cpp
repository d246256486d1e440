#include "platform/physics/internal/CoinContacts.h"

#include <algorithm>
#include <cmath>

namespace {

// Axes within about 2.5 degrees count as parallel: the contact patch of two such coins is still a face.
constexpr float kParallelCosine = 0.999f;

// The rim points of one cap used as the stable support of a flat coin: fixed in the coin, so the same
// contact points persist from step to step and keep their warm-started impulses.
void RimPoints(const CylinderGeometry& cylinder, float capSign, std::array<btVector3, 4>& out) {
    const btMatrix3x3& basis = cylinder.pose.getBasis();
    const btVector3 cap = cylinder.pose.getOrigin() + basis.getColumn(1) * (capSign * cylinder.halfHeight);
    const btVector3 x = basis.getColumn(0) * cylinder.radius;
    const btVector3 z = basis.getColumn(2) * cylinder.radius;
    out = {cap + x, cap - x, cap + z, cap - z};
}

// Gap, along `normal`, from `point` on the second coin's face to the first coin's facing cap plane.
float GapToCapPlane(const btVector3& point, const btVector3& normal, const btVector3& capCenter,
                    const btVector3& capNormalTowardsSecond) {
    const float along = normal.dot(-capNormalTowardsSecond);
    return (capCenter - point).dot(-capNormalTowardsSecond) / std::max(along, 1e-3f);
}

// How far a cylinder reaches from its centre along the unit direction `along`.
float ReachAlong(const CylinderGeometry& cylinder, const btVector3& along) {
    const float axial = std::fabs(cylinder.axis().dot(along));
    return cylinder.halfHeight * axial + cylinder.radius * std::sqrt(std::max(1.0f - axial * axial, 0.0f));
}

// Points of a cylinder that can touch a plane whose outward normal is `normal`: on both caps, the rim point
// deepest into the plane and the four fixed rim points.
using RimCandidates = std::array<btVector3, 10>;
std::size_t CandidatesAgainst(const CylinderGeometry& cylinder, const btVector3& normal, RimCandidates& out) {
    const btVector3 axis = cylinder.axis();
    const btVector3 sideways = -(normal - axis * normal.dot(axis));
    const bool tilted = sideways.length2() > 1e-6f;
    std::size_t count = 0;
    for (const float capSign : {1.0f, -1.0f}) {
        std::array<btVector3, 4> rim;
        RimPoints(cylinder, capSign, rim);
        if (tilted) {
            const btVector3 cap = cylinder.pose.getOrigin() + axis * (capSign * cylinder.halfHeight);
            out[count++] = cap + sideways.normalized() * cylinder.radius;
        }
        for (const btVector3& point : rim) out[count++] = point;
    }
    return count;
}

// One coin leaning on the other's face: the leaning coin's rim points against the face's disc. The deepest
// point must land on the disc, or an edge decides and the general algorithm must.
ContactQuery RimOnFace(const CylinderGeometry& rim, const CylinderGeometry& face, float faceSide, float reach,
                       bool rimIsFirst, ContactList& out) {
    const btVector3 normal = face.axis() * faceSide;  // out of the face, towards the rim coin
    const btVector3 faceCenter = face.pose.getOrigin() + normal * face.halfHeight;
    RimCandidates candidates;
    const std::size_t count = CandidatesAgainst(rim, normal, candidates);
    float deepestGap = 1e30f;
    bool deepestOnFace = false;
    for (std::size_t i = 0; i < count; ++i) {
        const btVector3 fromCenter = candidates[i] - faceCenter;
        const float gap = fromCenter.dot(normal);
        if (gap > reach) continue;
        const btVector3 inPlane = fromCenter - normal * gap;
        const bool onFace = inPlane.length2() <= face.radius * face.radius;
        if (gap < deepestGap) {
            deepestGap = gap;
            deepestOnFace = onFace;
        }
        if (!onFace) continue;
        if (rimIsFirst) {
            out.Add(normal, faceCenter + inPlane, gap);
        } else {
            out.Add(-normal, candidates[i], gap);
        }
    }
    if (deepestGap > reach) return ContactQuery::Separated;
    return deepestOnFace ? ContactQuery::Touching : ContactQuery::Unsupported;
}

// Tilted coins: whichever face separates them better carries the contact.
ContactQuery TiltedPairContacts(const CylinderGeometry& first, const CylinderGeometry& second, float reach,
                                ContactList& out) {
    const btVector3 offset = first.pose.getOrigin() - second.pose.getOrigin();
    const btVector3 axisA = first.axis();
    const btVector3 axisB = second.axis();
    const float alongB = offset.dot(axisB);
    const float alongA = offset.dot(axisA);
    const float gapOnB = std::fabs(alongB) - second.halfHeight - ReachAlong(first, axisB);
    const float gapOnA = std::fabs(alongA) - first.halfHeight - ReachAlong(second, axisA);
    if (std::max(gapOnA, gapOnB) > reach) return ContactQuery::Separated;
    if (gapOnB >= gapOnA) return RimOnFace(first, second, alongB >= 0.0f ? 1.0f : -1.0f, reach, true, out);
    return RimOnFace(second, first, alongA >= 0.0f ? -1.0f : 1.0f, reach, false, out);
}

}  // namespace

ContactQuery CylinderPairContacts(const CylinderGeometry& first, const CylinderGeometry& second, float reach,
                                  ContactList& out) {
    const btVector3 axisA = first.axis();
    const btVector3 u = second.axis();
    const float axisDot = axisA.dot(u);
    if (std::fabs(axisDot) < kParallelCosine) return TiltedPairContacts(first, second, reach, out);

    // Parallel cylinders overlap exactly when the offset of their centres lies inside a cylinder of the summed
    // radii and heights, so gaps along the axis and across it are exact.
    const btVector3 offset = first.pose.getOrigin() - second.pose.getOrigin();
    const float axial = offset.dot(u);
    const btVector3 radialOffset = offset - u * axial;
    const float radial = radialOffset.length();
    const float axialGap = std::fabs(axial) - (first.halfHeight + second.halfHeight);
    const float radialGap = radial - (first.radius + second.radius);
    if (axialGap > reach || radialGap > reach) return ContactQuery::Separated;
    if (axialGap > 0.0f && radialGap > 0.0f) return ContactQuery::Unsupported;  // rim edge to rim edge

    if (axialGap >= radialGap || radial < 1e-5f) {
        // Face on face: the patch is where the two discs overlap.
        const float side = axial >= 0.0f ? 1.0f : -1.0f;
        const btVector3 normal = u * side;
        const btVector3 faceCenter = second.pose.getOrigin() + normal * second.halfHeight;
        const btVector3 alignedAxisA = axisA * (axisDot >= 0.0f ? 1.0f : -1.0f);
        const btVector3 capA = first.pose.getOrigin() - alignedAxisA * (side * first.halfHeight);
        const btVector3 capNormalA = -alignedAxisA * side;
        auto addOnFace = [&](const btVector3& inPlane) {
            const btVector3 point = faceCenter + inPlane;
            out.Add(normal, point, GapToCapPlane(point, normal, capA, capNormalA));
        };
        if (radial + first.radius <= second.radius) {
            std::array<btVector3, 4> rim;
            RimPoints(first, -side * (axisDot >= 0.0f ? 1.0f : -1.0f), rim);
            for (const btVector3& point : rim) {
                const btVector3 fromFace = point - faceCenter;
                addOnFace(fromFace - u * fromFace.dot(u));
            }
        } else if (radial + second.radius <= first.radius) {
            std::array<btVector3, 4> rim;
            RimPoints(second, side, rim);
            for (const btVector3& point : rim) addOnFace(point - faceCenter);
        } else {
            // A lens: its two corners and its two tips along the line of centres.
            const btVector3 toward = radialOffset / radial;
            const btVector3 across = u.cross(toward);
            const float along = (radial * radial + second.radius * second.radius - first.radius * first.radius) /
                                (2.0f * radial);
            const float half = std::sqrt(std::max(second.radius * second.radius - along * along, 0.0f));
            addOnFace(toward * along + across * half);
            addOnFace(toward * along - across * half);
            addOnFace(toward * second.radius);
            addOnFace(toward * (radial - first.radius));
        }
        return ContactQuery::Touching;
    }

    // Rim on rim: a line along the axis where the two heights overlap.
    const btVector3 normal = radialOffset / radial;
    const float low = std::max(-second.halfHeight, axial - first.halfHeight);
    const float high = std::min(second.halfHeight, axial + first.halfHeight);
    const btVector3 rimPoint = second.pose.getOrigin() + normal * second.radius;
    out.Add(normal, rimPoint + u * low, radialGap);
    out.Add(normal, rimPoint + u * high, radialGap);
    return ContactQuery::Touching;
}

ContactQuery CylinderBoxContacts(const CylinderGeometry& cylinder, const BoxGeometry& box, float reach,
                                 ContactList& out) {
    // Work in the box's frame, where its faces are the planes ±halfExtents on each axis.
    const btTransform toBox = box.pose.inverse();
    const btVector3 center = toBox(cylinder.pose.getOrigin());
    const btVector3& extents = box.halfExtents;

    // The face whose plane the cylinder is furthest beyond (or least deep behind) separates best.
    int bestAxis = 0;
    float bestSign = 1.0f;
    float bestGap = -1e30f;
    for (int k = 0; k < 3; ++k) {
        const float reachAlong = ReachAlong(cylinder, box.pose.getBasis().getColumn(k));
        for (const float sign : {1.0f, -1.0f}) {
            const float gap = sign * center[k] - reachAlong - extents[k];
            if (gap > bestGap) {
                bestGap = gap;
                bestAxis = k;
                bestSign = sign;
            }
        }
    }
    if (bestGap > reach) return ContactQuery::Separated;

    btVector3 normal(0, 0, 0);
    normal[bestAxis] = bestSign;
    const btVector3 worldNormal = box.pose.getBasis() * normal;
    RimCandidates candidates;
    const std::size_t candidateCount = CandidatesAgainst(cylinder, worldNormal, candidates);
    const int t1 = (bestAxis + 1) % 3;
    const int t2 = (bestAxis + 2) % 3;
    constexpr float kFaceTolerance = 1e-4f;
    const std::size_t before = out.size();
    for (std::size_t i = 0; i < candidateCount; ++i) {
        const btVector3 point = toBox(candidates[i]);
        const float gap = bestSign * point[bestAxis] - extents[bestAxis];
        if (gap > reach) continue;
        if (std::fabs(point[t1]) > extents[t1] + kFaceTolerance || std::fabs(point[t2]) > extents[t2] + kFaceTolerance) {
            return ContactQuery::Unsupported;
        }
        btVector3 onFace = point;
        onFace[bestAxis] = bestSign * extents[bestAxis];
        out.Add(worldNormal, box.pose(onFace), gap);
    }
    return out.size() > before ? ContactQuery::Touching : ContactQuery::Separated;
}
