#pragma once

#include <cstdint>

class Scene;

/// A hash of the position and rotation of every rigid body of `scene` (active or not, in the scene's order), bit
/// for bit: two runs that end with the same hash left every body exactly where the other did. Determinism tests and
/// play logs compare it, as Box2D's determinism test compares its hash after a set number of steps.
std::uint64_t HashBodies(const Scene& scene);
