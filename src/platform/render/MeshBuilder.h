#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/Mesh.h"

/// A point of a lathe profile: `point.x` is the distance from the y axis, `point.y` the height; `normal` is
/// the surface normal in that plane, pointing outwards.
struct ProfilePoint {
    glm::vec2 point{0.0f};
    glm::vec2 normal{0.0f, 1.0f};
};

/// Builds procedural meshes from parts: boxes, rounded boxes, bevelled cylinders, coins, spheres. Each part is
/// placed by the current pose and painted with the current colour, so a toy truck is one mesh (one draw call
/// for every truck) with its own tyre and window colours.
class MeshBuilder {
public:
    /// Where the parts added next sit in the mesh's space.
    MeshBuilder& SetPose(glm::vec3 position, glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    /// Vertex colour of the parts added next; `tint` is how much the material colour multiplies it (0..1).
    MeshBuilder& SetColor(glm::vec3 color, float tint = 1.0f);

    /// A box of full extents `size`, centred on the pose, with flat faces.
    MeshBuilder& AddBox(glm::vec3 size);
    /// A box whose edges and corners are rounded with `radius` (clamped to half the smallest side).
    MeshBuilder& AddRoundedBox(glm::vec3 size, float radius, int segments = 4);
    /// A cylinder along y, centred on the pose, its rims rounded by `bevel`.
    MeshBuilder& AddCylinder(float radius, float height, float bevel, int segments = 32);
    /// A coin along y: bevelled rim, a raised edge and a raised ring on both faces around a recessed field.
    MeshBuilder& AddCoin(float radius, float thickness, int segments = 32);
    MeshBuilder& AddSphere(float radius, int segments = 24);
    /// A flat star of `points` tips in the xz plane, `thickness` tall along y, centred on the pose.
    MeshBuilder& AddStar(float outerRadius, float innerRadius, float thickness, int points = 5);
    /// Revolves profile strips about the y axis. Points within a strip are joined smoothly; strips meet in a
    /// crease. Triangles face the way the profile normals point.
    MeshBuilder& AddLathe(const std::vector<std::vector<ProfilePoint>>& strips, int segments);

    std::shared_ptr<const Mesh> Build() const;
    /// A mesh whose parts `addParts` adds to a fresh builder when the mesh is first read (see Mesh).
    static std::shared_ptr<const Mesh> BuildLater(std::function<void(MeshBuilder&)> addParts);

private:
    std::uint32_t AddVertex(glm::vec3 position, glm::vec3 normal);
    /// Adds the triangle facing the way its vertex normals point; skips degenerate ones (a lathe's axis).
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    glm::vec3 posePosition{0.0f};
    glm::quat poseRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 color{1.0f};
};
