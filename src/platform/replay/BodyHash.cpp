/*
 * Folds seven floats for each body that is not destroyed, three of position and then four of
 * rotation, into one running FNV-1a value. Each step builds on the last, so the order of the
 * visits shapes the result as much as the numbers do.
 */
#include "platform/replay/BodyHash.h"

#include <cstring>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"

namespace {

// FNV-1a over 64 bits: the bodies' bits in, one number out; a few lines that need no library.
constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kPrime = 0x100000001b3ull;

// Hashes the float's bits, not its value, so 0.0 and -0.0 give different hashes. Shifting takes
// the lowest byte first whatever the machine's byte order.
void Mix(std::uint64_t& hash, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8) {
        hash ^= (bits >> shift) & 0xffu;
        hash *= kPrime;
    }
}

}  // namespace

std::uint64_t HashBodies(const Scene& scene) {
    std::uint64_t hash = kOffsetBasis;
    std::vector<Rigidbody*> bodies;
    for (const GameObject* root : scene.rootObjects()) {
        bodies.clear();
        root->GetComponentsInChildren(bodies, true);
        for (const Rigidbody* body : bodies) {
            if (body->gameObject().isDestroyed()) continue;
            const Transform& transform = body->transform();
            const glm::vec3 position = transform.position();
            const glm::quat rotation = transform.rotation();
            for (int axis = 0; axis < 3; ++axis) Mix(hash, position[axis]);
            for (int part = 0; part < 4; ++part) Mix(hash, rotation[part]);
        }
    }
    return hash;
}
