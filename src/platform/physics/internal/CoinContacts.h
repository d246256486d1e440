#pragma once

#include <array>
#include <cstddef>

#include <LinearMath/btTransform.h>

/// A cylinder in world space; its axis is the local y of its pose.
struct CylinderGeometry {
    btTransform pose;
    float radius = 0.0f;
    float halfHeight = 0.0f;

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
    static constexpr std::size_t kCapacity = 10;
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

/// What a closed-form contact query found. Unsupported means the pose is one the closed form does not cover
/// (tilted pairs, edges and corners) and the general convex algorithm must decide; what was added to the list
/// then is meaningless.
enum class ContactQuery { Separated, Touching, Unsupported };

/// Coin on coin: cylinders with (nearly) parallel axes, face to face or rim to rim, with their whole contact
/// patch at once so stacks rest still. Gaps up to `reach` are reported.
ContactQuery CylinderPairContacts(const CylinderGeometry& first, const CylinderGeometry& second, float reach,
                                  ContactList& out);

/// Coin on a box face (the floor, the pusher, a wall). Contacts that would leave the face's rectangle, where a
/// box edge decides, are Unsupported.
ContactQuery CylinderBoxContacts(const CylinderGeometry& cylinder, const BoxGeometry& box, float reach,
                                 ContactList& out);
