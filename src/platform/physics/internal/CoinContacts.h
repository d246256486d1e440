#pragma once

#include <array>
#include <cstddef>

#include <LinearMath/btTransform.h>

/// A coin as the physics sees it: a flat core disc grown by a rounding radius on every side, so its faces are
/// flat and its rim is round, as a milled coin's is. The disc's normal is the local y of its pose. A coin on
/// such a rim cannot balance on its edge, and coins slide over each other's rims instead of catching on them.
struct CoinGeometry {
    btTransform pose;
    float coreRadius = 0.0f;  ///< radius of the flat core: the coin's radius less the rounding
    float rounding = 0.0f;    ///< half the coin's thickness

    btVector3 centre() const { return pose.getOrigin(); }
    btVector3 axis() const { return pose.getBasis().getColumn(1); }
};

struct BoxGeometry {
    btTransform pose;
    btVector3 halfExtents;
};

/// A point on the second shape's surface, the normal there pointing towards the first shape, and the signed
/// gap along it (negative when the shapes overlap).
struct SurfaceContact {
    btVector3 normalOnSecond;
    btVector3 pointOnSecond;
    float distance = 0.0f;
};

class ContactList {
public:
    static constexpr std::size_t kCapacity = 12;
    void Add(const btVector3& normal, const btVector3& point, float distance) {
        if (count < kCapacity) points[count++] = {normal, point, distance};
    }
    std::size_t size() const { return count; }
    const SurfaceContact& operator[](std::size_t index) const { return points[index]; }
    const SurfaceContact* begin() const { return points.data(); }
    const SurfaceContact* end() const { return points.data() + count; }

private:
    std::array<SurfaceContact, kCapacity> points{};
    std::size_t count = 0;
};

/// What a contact query found. Unsupported means the cores themselves overlap (a coin sunk through another by
/// more than its thickness), which only the general convex algorithm can undo; what was added to the list then
/// is meaningless.
enum class ContactQuery { Separated, Touching, Unsupported };

/// Coin on coin in any pose: face on face with the whole overlap of the faces, a rim on a face with the part of
/// the rim over the face, or rim on rim at one point. Gaps up to `reach` are reported.
ContactQuery CoinPairContacts(const CoinGeometry& first, const CoinGeometry& second, float reach, ContactList& out);

/// Coin on a box (the floor, the pusher, a wall) in any pose: on a face, over an edge or against a corner.
ContactQuery CoinBoxContacts(const CoinGeometry& coin, const BoxGeometry& box, float reach, ContactList& out);

/// How far a coin reaches from its centre along the unit direction `along`.
float CoinExtentAlong(const CoinGeometry& coin, const btVector3& along);
