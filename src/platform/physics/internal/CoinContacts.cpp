#include "platform/physics/internal/CoinContacts.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Axes within about 2.5 degrees count as parallel: the contact patch of two such coins is still a face.
constexpr float kParallelCosine = 0.999f;
// Cores nearer than this have crossed: one coin has sunk through the other by its whole thickness.
constexpr float kCrossedCores = 1e-5f;
constexpr float kTwoPi = 6.28318531f;

// A handful of points in order round a closed outline.
struct Polygon {
    std::array<btVector3, 16> points;
    int count = 0;
    void Add(const btVector3& point) {
        if (count < static_cast<int>(points.size())) points[static_cast<std::size_t>(count++)] = point;
    }
};

btVector3 RimPoint(const CoinGeometry& coin, float cosine, float sine) {
    const btMatrix3x3& basis = coin.pose.getBasis();
    return coin.centre() + (basis.getColumn(0) * cosine + basis.getColumn(2) * sine) * coin.coreRadius;
}

// Three rim points fixed in the coin, a third of a turn apart, at 90, 210 and 330 degrees: enough to rest a face
// on, and contacts found on them persist from step to step.
std::array<btVector3, 3> FixedRimPoints(const CoinGeometry& coin) {
    const btMatrix3x3& basis = coin.pose.getBasis();
    const btVector3 x = basis.getColumn(0) * (0.866025f * coin.coreRadius);
    const btVector3 z = basis.getColumn(2) * coin.coreRadius;
    const btVector3 centre = coin.centre();
    return {centre + z, centre - x - z * 0.5f, centre + x - z * 0.5f};
}

btVector3 ClosestOnCore(const CoinGeometry& coin, const btVector3& point) {
    const btVector3 axis = coin.axis();
    btVector3 offset = point - coin.centre();
    offset -= axis * offset.dot(axis);
    const float squared = offset.length2();
    if (squared > coin.coreRadius * coin.coreRadius) offset *= coin.coreRadius / std::sqrt(squared);
    return coin.centre() + offset;
}

btVector3 ClosestOnBox(const BoxGeometry& box, const btVector3& point) {
    btVector3 local = box.pose.invXform(point);
    local.setMax(-box.halfExtents);
    local.setMin(box.halfExtents);
    return box.pose(local);
}

// The point of a coin's rim nearest another convex shape, whose nearest point to anything `closest` gives: from
// `hint` when there is one, else from the best of a dozen points round the rim, slid along the rim towards the
// other shape's nearest point until that lies square to the rim.
template <typename Closest>
btVector3 NearestRimPoint(const CoinGeometry& coin, Closest&& closest, const btVector3* hint) {
    constexpr int kSamples = 12;
    constexpr int kSlides = 6;
    // cos and sin of multiples of 30 degrees.
    constexpr std::array<float, kSamples> kCosines{1.0f,  0.866025f,  0.5f,  0.0f, -0.5f, -0.866025f,
                                                   -1.0f, -0.866025f, -0.5f, 0.0f, 0.5f,  0.866025f};
    const btMatrix3x3& basis = coin.pose.getBasis();
    float bestAngle = 0.0f;
    float best = 1e30f;
    btVector3 bestPoint = RimPoint(coin, 1.0f, 0.0f);
    if (hint) {
        const btVector3 offset = *hint - coin.centre();
        bestAngle = std::atan2(offset.dot(basis.getColumn(2)), offset.dot(basis.getColumn(0)));
        bestPoint = RimPoint(coin, std::cos(bestAngle), std::sin(bestAngle));
        best = (bestPoint - closest(bestPoint)).length2();
    }
    for (int i = 0; i < kSamples && !hint; ++i) {
        const btVector3 point = RimPoint(coin, kCosines[static_cast<std::size_t>(i)],
                                         kCosines[static_cast<std::size_t>((i + 9) % kSamples)]);
        const float value = (point - closest(point)).length2();
        if (value < best) {
            best = value;
            bestAngle = kTwoPi / kSamples * static_cast<float>(i);
            bestPoint = point;
        }
    }
    float angle = bestAngle;
    for (int i = 0; i < kSlides; ++i) {
        const btVector3 towards = closest(bestPoint) - bestPoint;
        const btVector3 tangent = basis.getColumn(2) * std::cos(angle) - basis.getColumn(0) * std::sin(angle);
        const float slide = towards.dot(tangent) / coin.coreRadius;
        if (std::fabs(slide) < 1e-4f) break;
        const float next = angle + slide;
        const btVector3 point = RimPoint(coin, std::cos(next), std::sin(next));
        const float value = (point - closest(point)).length2();
        if (value >= best) break;
        best = value;
        angle = next;
        bestPoint = point;
    }
    return bestPoint;
}

// The core's rim as a polygon facing a plane whose normal `towardsCoin` points from the plane to the coin: four
// points fixed in the coin, so its contacts persist from step to step, and, when the coin is tilted, the rim
// point nearest the plane, all in their order round the rim.
Polygon Outline(const CoinGeometry& coin, const btVector3& towardsCoin) {
    const btMatrix3x3& basis = coin.pose.getBasis();
    const btVector3 axis = basis.getColumn(1);
    const btVector3 downhill = -(towardsCoin - axis * towardsCoin.dot(axis));
    const std::array<btVector3, 3> fixed = FixedRimPoints(coin);
    Polygon outline;
    if (downhill.length2() <= 1e-6f) {
        for (const btVector3& point : fixed) outline.Add(point);
        return outline;
    }
    // The fixed points lie at 90, 210 and 330 degrees; the deepest follows the one before it round the rim.
    const btVector3 deepest = downhill.normalized();
    float angle = std::atan2(deepest.dot(basis.getColumn(2)), deepest.dot(basis.getColumn(0))) * 57.29578f;
    if (angle < 90.0f) angle += 360.0f;
    const int before = static_cast<int>((angle - 90.0f) / 120.0f);
    constexpr float kSameAsFixed = 2.0f;  // degrees: nearer a fixed point it would be a twin
    const float fromFixed = std::min(angle - 90.0f - 120.0f * static_cast<float>(before),
                                     90.0f + 120.0f * static_cast<float>(before + 1) - angle);
    for (int i = 0; i < 3; ++i) {
        outline.Add(fixed[static_cast<std::size_t>(i)]);
        if (i == before && fromFixed > kSameAsFixed) outline.Add(coin.centre() + deepest * coin.coreRadius);
    }
    return outline;
}

// Sutherland-Hodgman: keeps the part of the polygon where `excess`, a linear function of position, is not
// positive.
template <typename Excess>
Polygon ClipByPlane(const Polygon& polygon, Excess&& excess) {
    Polygon kept;
    for (int i = 0; i < polygon.count; ++i) {
        const btVector3& from = polygon.points[static_cast<std::size_t>(i)];
        const btVector3& to = polygon.points[static_cast<std::size_t>((i + 1) % polygon.count)];
        const float excessFrom = excess(from);
        const float excessTo = excess(to);
        if (excessFrom <= 0.0f) kept.Add(from);
        if ((excessFrom <= 0.0f) != (excessTo <= 0.0f))
            kept.Add(from + (to - from) * (excessFrom / (excessFrom - excessTo)));
    }
    return kept;
}

// The part of a polygon (in the coin's plane, or seen along its axis) that lies over the coin's core disc: its
// corners inside the disc and the points where its sides cross the rim.
Polygon ClipByCore(const Polygon& polygon, const CoinGeometry& coin) {
    const btVector3 axis = coin.axis();
    const auto flat = [&](const btVector3& point) {
        const btVector3 offset = point - coin.centre();
        return offset - axis * offset.dot(axis);
    };
    const float radiusSquared = coin.coreRadius * coin.coreRadius;
    Polygon kept;
    // A segment has one side, not two.
    const int sides = polygon.count == 2 ? 1 : polygon.count;
    for (int i = 0; i < polygon.count; ++i) {
        const btVector3& from = polygon.points[static_cast<std::size_t>(i)];
        const btVector3& to = polygon.points[static_cast<std::size_t>((i + 1) % polygon.count)];
        const btVector3 start = flat(from);
        const btVector3 along = flat(to) - start;
        if (start.length2() <= radiusSquared) kept.Add(from);
        if (i >= sides || polygon.count < 2) continue;
        // Where |start + t·along| = radius for t in (0, 1).
        const float a = along.length2();
        if (a < 1e-12f) continue;
        const float b = 2.0f * start.dot(along);
        const float c = start.length2() - radiusSquared;
        const float discriminant = b * b - 4.0f * a * c;
        if (discriminant <= 0.0f) continue;
        const float root = std::sqrt(discriminant);
        for (const float t : {(-b - root) / (2.0f * a), (-b + root) / (2.0f * a)}) {
            if (t > 0.0f && t < 1.0f) kept.Add(from + (to - from) * t);
        }
    }
    return kept;
}

// Gap, along `normal`, from `point` on the second coin's face to the first coin's facing face.
float GapToFace(const btVector3& point, const btVector3& normal, const CoinGeometry& first) {
    btVector3 faceNormal = first.axis();  // oriented to face away from the first coin, towards the point
    if (faceNormal.dot(normal) > 0.0f) faceNormal = -faceNormal;
    const float along = -normal.dot(faceNormal);
    return ((point - first.centre()).dot(faceNormal) - first.rounding) / std::max(along, 1e-3f);
}

// Coins whose faces are parallel: the overlap of the faces, or rim on rim where the faces miss each other.
ContactQuery ParallelContacts(const CoinGeometry& first, const CoinGeometry& second, float reach, ContactList& out) {
    const btVector3 axis = second.axis();
    const btVector3 offset = first.centre() - second.centre();
    const float axial = offset.dot(axis);
    const btVector3 radialOffset = offset - axis * axial;
    const float radial = radialOffset.length();
    const float rounding = first.rounding + second.rounding;

    if (radial >= first.coreRadius + second.coreRadius) {
        // Rim on rim: the round rims touch at one point between the cores' nearest rim points.
        const btVector3 toward = radialOffset / radial;
        const btVector3 onSecond = second.centre() + toward * second.coreRadius;
        const btVector3 between = radialOffset - toward * (first.coreRadius + second.coreRadius) + axis * axial;
        const float distance = between.length();
        if (distance < kCrossedCores) return ContactQuery::Unsupported;
        if (distance - rounding > reach) return ContactQuery::Separated;
        const btVector3 normal = between / distance;
        out.Add(normal, onSecond + normal * second.rounding, distance - rounding);
        return ContactQuery::Touching;
    }

    if (std::fabs(axial) - rounding > reach) return ContactQuery::Separated;
    const btVector3 normal = axis * (axial >= 0.0f ? 1.0f : -1.0f);
    const btVector3 faceCentre = second.centre() + normal * second.rounding;
    const auto addOnFace = [&](const btVector3& inPlane) {
        const btVector3 point = faceCentre + inPlane;
        out.Add(normal, point, GapToFace(point, normal, first));
    };
    // A point over the second face, held inside both cores: seen along the axis, within a core radius of the
    // centre of each.
    const btVector3& firstCentre = radialOffset;  // the first coin's centre over the second face, from its centre
    const auto overBoth = [&](const btVector3& point) {
        const btVector3 fromCentre = point - second.centre();
        btVector3 inPlane = fromCentre - axis * fromCentre.dot(axis);
        for (const auto& [centre, radius] :
             {std::pair{btVector3(0, 0, 0), second.coreRadius}, std::pair{firstCentre, first.coreRadius}}) {
            const btVector3 fromThat = inPlane - centre;
            if (fromThat.length2() > radius * radius) inPlane = centre + fromThat.normalized() * radius;
        }
        return inPlane;
    };
    // Coins all but centred on each other rest on the smaller one's fixed points, which persist from step to
    // step; a lens would turn with every small shift of one over the other and lose its impulses.
    constexpr float kNearlyCentred = 0.01f;  // m
    if (radial + first.coreRadius <= second.coreRadius + kNearlyCentred) {
        for (const btVector3& point : FixedRimPoints(first)) addOnFace(overBoth(point));
    } else if (radial + second.coreRadius <= first.coreRadius + kNearlyCentred) {
        for (const btVector3& point : FixedRimPoints(second)) addOnFace(overBoth(point));
    } else if (radial > 1e-6f) {
        // A lens: its two corners and its two tips along the line of centres.
        const btVector3 toward = radialOffset / radial;
        const btVector3 across = axis.cross(toward);
        const float a = first.coreRadius;
        const float b = second.coreRadius;
        const float along = (radial * radial + b * b - a * a) / (2.0f * radial);
        const float half = std::sqrt(std::max(b * b - along * along, 0.0f));
        addOnFace(toward * along + across * half);
        addOnFace(toward * along - across * half);
        addOnFace(toward * b);
        addOnFace(toward * (radial - a));
    }
    return ContactQuery::Touching;
}

// The rim contact between a coin's rim and another shape, at the rim point nearest it.
template <typename Closest>
ContactQuery RimContact(const CoinGeometry& coin, float otherRounding, float reach, Closest&& closest, bool coinIsFirst,
                        const btVector3* hint, ContactList& out) {
    const btVector3 onRim = NearestRimPoint(coin, closest, hint);
    const btVector3 onOther = closest(onRim);
    const btVector3 between = onRim - onOther;
    const float distance = between.length();
    if (distance < kCrossedCores) return ContactQuery::Unsupported;
    const float gap = distance - coin.rounding - otherRounding;
    if (gap > reach) return ContactQuery::Separated;
    const btVector3 towardCoin = between / distance;
    if (coinIsFirst) {
        out.Add(towardCoin, onOther + towardCoin * otherRounding, gap);
    } else {
        out.Add(-towardCoin, onRim - towardCoin * coin.rounding, gap);
    }
    return ContactQuery::Touching;
}

// The deepest point of an outline that lies within reach of a face but off it, where the rim hangs over the
// face's edge; null when none does.
template <typename Gap, typename Off>
const btVector3* Overhang(const Polygon& outline, float reach, Gap&& gapOf, Off&& offFace) {
    const btVector3* deepest = nullptr;
    float deepestGap = reach;
    for (int i = 0; i < outline.count; ++i) {
        const btVector3& point = outline.points[static_cast<std::size_t>(i)];
        const float gap = gapOf(point);
        if (gap <= deepestGap && offFace(point)) {
            deepestGap = gap;
            deepest = &point;
        }
    }
    return deepest;
}

// One coin's rim over the other's face: the part of the rim's outline over the face disc, within reach. Where
// the rim hangs past the face's edge the rim contact finishes the job, from the overhang found here.
template <typename Closest>
ContactQuery RimOverFace(const CoinGeometry& rim, const CoinGeometry& face, const btVector3& towardRim, float reach,
                         bool rimIsFirst, Closest&& onFace, ContactList& out) {
    const float rounding = rim.rounding + face.rounding;
    const auto gapOf = [&](const btVector3& point) { return (point - face.centre()).dot(towardRim) - rounding; };
    const Polygon outline = Outline(rim, towardRim);
    const auto offFace = [&](const btVector3& point) {
        return (ClosestOnCore(face, point) - point).cross(towardRim).length2() > 1e-10f;
    };
    const btVector3* overhang = Overhang(outline, reach, gapOf, offFace);
    const std::size_t before = out.size();
    const Polygon over = ClipByCore(outline, face);
    for (int i = 0; i < over.count; ++i) {
        const btVector3& point = over.points[static_cast<std::size_t>(i)];
        const float gap = gapOf(point);
        if (gap > reach) continue;
        const btVector3 onFacePlane = point - towardRim * (gap + rim.rounding);
        if (rimIsFirst) {
            out.Add(towardRim, onFacePlane, gap);
        } else {
            out.Add(-towardRim, point - towardRim * rim.rounding, gap);
        }
    }
    if (overhang || out.size() == before) {
        const ContactQuery edge = RimContact(rim, face.rounding, reach, onFace, rimIsFirst, overhang, out);
        if (edge == ContactQuery::Unsupported) return edge;
    }
    return out.size() > before ? ContactQuery::Touching : ContactQuery::Separated;
}

}  // namespace

float CoinExtentAlong(const CoinGeometry& coin, const btVector3& along) {
    const float axial = coin.axis().dot(along);
    return coin.coreRadius * std::sqrt(std::max(1.0f - axial * axial, 0.0f)) + coin.rounding;
}

namespace {

// Contacts deeper than the two roundings put together mean the cores themselves overlap, which the closed form
// cannot undo.
ContactQuery Checked(ContactQuery query, const ContactList& out, std::size_t before, float rounding) {
    if (query != ContactQuery::Touching) return query;
    for (std::size_t i = before; i < out.size(); ++i) {
        if (out[i].distance < -rounding) return ContactQuery::Unsupported;
    }
    return query;
}

ContactQuery PairContacts(const CoinGeometry& first, const CoinGeometry& second, float reach, ContactList& out);
ContactQuery BoxContacts(const CoinGeometry& coin, const BoxGeometry& box, float reach, ContactList& out);

}  // namespace

ContactQuery CoinPairContacts(const CoinGeometry& first, const CoinGeometry& second, float reach, ContactList& out) {
    const std::size_t before = out.size();
    return Checked(PairContacts(first, second, reach, out), out, before, first.rounding + second.rounding);
}

ContactQuery CoinBoxContacts(const CoinGeometry& coin, const BoxGeometry& box, float reach, ContactList& out) {
    const std::size_t before = out.size();
    return Checked(BoxContacts(coin, box, reach, out), out, before, coin.rounding);
}

namespace {

ContactQuery PairContacts(const CoinGeometry& first, const CoinGeometry& second, float reach, ContactList& out) {
    const btVector3 axisA = first.axis();
    const btVector3 axisB = second.axis();
    if (std::fabs(axisA.dot(axisB)) >= kParallelCosine) return ParallelContacts(first, second, reach, out);

    // The better of the two faces' normals as a separating axis decides which face carries the contact.
    const btVector3 offset = first.centre() - second.centre();
    const float gapOnB = std::fabs(offset.dot(axisB)) - second.rounding - CoinExtentAlong(first, axisB);
    const float gapOnA = std::fabs(offset.dot(axisA)) - first.rounding - CoinExtentAlong(second, axisA);
    if (std::max(gapOnA, gapOnB) > reach) return ContactQuery::Separated;
    if (gapOnB >= gapOnA) {
        const btVector3 towardFirst = axisB * (offset.dot(axisB) >= 0.0f ? 1.0f : -1.0f);
        const auto onSecond = [&](const btVector3& point) { return ClosestOnCore(second, point); };
        return RimOverFace(first, second, towardFirst, reach, true, onSecond, out);
    }
    const btVector3 towardSecond = axisA * (offset.dot(axisA) >= 0.0f ? -1.0f : 1.0f);
    const auto onFirst = [&](const btVector3& point) { return ClosestOnCore(first, point); };
    return RimOverFace(second, first, towardSecond, reach, false, onFirst, out);
}

ContactQuery BoxContacts(const CoinGeometry& coin, const BoxGeometry& box, float reach, ContactList& out) {
    // In the box's frame its faces are the planes ±halfExtents on each axis.
    const btMatrix3x3& boxBasis = box.pose.getBasis();
    const btVector3 centre = box.pose.invXform(coin.centre());
    const btVector3 axis = boxBasis.transpose() * coin.axis();
    const btVector3& extents = box.halfExtents;

    int bestAxis = 0;
    float bestSign = 1.0f;
    float bestGap = -1e30f;
    for (int k = 0; k < 3; ++k) {
        const float reachAlong = coin.coreRadius * std::sqrt(std::max(1.0f - axis[k] * axis[k], 0.0f)) + coin.rounding;
        for (const float sign : {1.0f, -1.0f}) {
            const float gap = sign * centre[k] - reachAlong - extents[k];
            if (gap > bestGap) {
                bestGap = gap;
                bestAxis = k;
                bestSign = sign;
            }
        }
    }
    // The coin's own face as the separating axis: a coin tipping over a box's edge rests on the edge with it.
    const float towardBox = centre.dot(axis) >= 0.0f ? -1.0f : 1.0f;
    const float boxReach =
        extents.x() * std::fabs(axis.x()) + extents.y() * std::fabs(axis.y()) + extents.z() * std::fabs(axis.z());
    const float faceGap = std::fabs(centre.dot(axis)) - coin.rounding - boxReach;
    if (std::max(bestGap, faceGap) > reach) return ContactQuery::Separated;

    const std::size_t before = out.size();
    Polygon outline;  // holds what `overhang` points into
    const btVector3* overhang = nullptr;
    constexpr float kPreferBoxFaces = 1e-4f;  // a coin flat on a face rests on the face, not on the box's corners
    if (faceGap > bestGap + kPreferBoxFaces) {
        // The box's corners nearest the coin's face, as a point, an edge or a face, over the coin's core.
        const btVector3 towardCoinLocal = axis * -towardBox;
        float highest = -1e30f;
        std::array<btVector3, 8> corners;
        for (int i = 0; i < 8; ++i) {
            corners[static_cast<std::size_t>(i)] =
                btVector3(i & 1 ? extents.x() : -extents.x(), i & 2 ? extents.y() : -extents.y(),
                          i & 4 ? extents.z() : -extents.z());
            highest = std::max(highest, corners[static_cast<std::size_t>(i)].dot(towardCoinLocal));
        }
        Polygon feature;
        btVector3 middle(0, 0, 0);
        for (const btVector3& corner : corners) {
            if (corner.dot(towardCoinLocal) >= highest - 1e-4f) {
                feature.Add(box.pose(corner));
                middle += box.pose(corner);
            }
        }
        middle /= static_cast<float>(feature.count);
        const btVector3 towardCoin = coin.axis() * -towardBox;
        // Round the middle, so a face's corners go in order.
        const btVector3 reference = (feature.points[0] - middle).length2() > 1e-12f
                                        ? (feature.points[0] - middle).normalized()
                                        : btVector3(1, 0, 0);
        const btVector3 side = towardCoin.cross(reference);
        std::sort(feature.points.begin(), feature.points.begin() + feature.count,
                  [&](const btVector3& x, const btVector3& y) {
                      return std::atan2((x - middle).dot(side), (x - middle).dot(reference)) <
                             std::atan2((y - middle).dot(side), (y - middle).dot(reference));
                  });
        const Polygon under = ClipByCore(feature, coin);
        for (int i = 0; i < under.count; ++i) {
            const btVector3& point = under.points[static_cast<std::size_t>(i)];
            const float gap = (coin.centre() - point).dot(towardCoin) - coin.rounding;
            if (gap <= reach) out.Add(towardCoin, point, gap);
        }
    } else {
        btVector3 normalLocal(0, 0, 0);
        normalLocal[bestAxis] = bestSign;
        const btVector3 normal = boxBasis * normalLocal;
        const int t1 = (bestAxis + 1) % 3;
        const int t2 = (bestAxis + 2) % 3;
        outline = Outline(coin, normal);
        const auto gapOf = [&](const btVector3& point) {
            return bestSign * box.pose.invXform(point)[bestAxis] - extents[bestAxis] - coin.rounding;
        };
        overhang = Overhang(outline, reach, gapOf, [&](const btVector3& point) {
            const btVector3 local = box.pose.invXform(point);
            return std::fabs(local[t1]) > extents[t1] || std::fabs(local[t2]) > extents[t2];
        });
        Polygon over = outline;
        for (const int t : {t1, t2}) {
            for (const float sign : {1.0f, -1.0f}) {
                over = ClipByPlane(
                    over, [&](const btVector3& point) { return sign * box.pose.invXform(point)[t] - extents[t]; });
            }
        }
        for (int i = 0; i < over.count; ++i) {
            const btVector3& point = over.points[static_cast<std::size_t>(i)];
            const float gap = gapOf(point);
            if (gap <= reach) out.Add(normal, point - normal * (gap + coin.rounding), gap);
        }
    }
    if (overhang || out.size() == before) {
        const auto onBox = [&](const btVector3& point) { return ClosestOnBox(box, point); };
        if (RimContact(coin, 0.0f, reach, onBox, true, overhang, out) == ContactQuery::Unsupported) {
            return ContactQuery::Unsupported;
        }
    }
    return out.size() > before ? ContactQuery::Touching : ContactQuery::Separated;
}

}  // namespace
