/*
 * Checks the meshes MeshBuilder makes by measuring them rather than comparing stored vertices.
 * Each shape in the table is built and tested for volume, bounds, the direction of faces and
 * normals, and for being the same when built lazily. Volume and bounds together catch holes,
 * flipped faces and wrong sizes. The tests at the end cover colours, building on first read and
 * mesh ids.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"

namespace {

// Volume by the divergence theorem: exact for a closed mesh wound outwards, wrong for holes or flipped faces.
float SignedVolume(const Mesh& mesh) {
    float volume = 0.0f;
    const auto& v = mesh.vertices();
    const auto& index = mesh.indices();
    for (std::size_t i = 0; i < index.size(); i += 3) {
        // Each triangle forms a tetrahedron with the origin, whose volume is a . (b x c) / 6. Its
        // sign follows the winding, so the parts outside the mesh cancel out, and the mesh need
        // not contain the origin.
        volume += glm::dot(v[index[i]].position, glm::cross(v[index[i + 1]].position, v[index[i + 2]].position)) / 6.0f;
    }
    return volume;
}

// One shape and what it should measure. Round shapes are made of flat facets and fall a little
// short of the formula, hence a tolerance per shape.
struct ShapeCase {
    const char* name;
    std::function<void(MeshBuilder&)> build;
    float expectedVolume;
    float tolerance;   // share of the expected volume
    glm::vec3 extent;  // full size of the bounds
};

class Shapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, AreClosedAndWoundOutwards) {
    MeshBuilder builder;
    GetParam().build(builder);
    const std::shared_ptr<const Mesh> mesh = builder.Build();
    // Without triangles there would be nothing to measure, so an empty mesh is stopped here.
    ASSERT_GT(mesh->triangleCount(), 0u);
    EXPECT_NEAR(SignedVolume(*mesh), GetParam().expectedVolume, GetParam().expectedVolume * GetParam().tolerance);
    const glm::vec3 size = mesh->boundsMax() - mesh->boundsMin();
    EXPECT_NEAR(size.x, GetParam().extent.x, 1e-3f);
    EXPECT_NEAR(size.y, GetParam().extent.y, 1e-3f);
    EXPECT_NEAR(size.z, GetParam().extent.z, 1e-3f);
}

TEST_P(Shapes, FaceTheWayTheirNormalsPoint) {
    MeshBuilder builder;
    GetParam().build(builder);
    const std::shared_ptr<const Mesh> mesh = builder.Build();
    const auto& v = mesh->vertices();
    const auto& index = mesh->indices();
    for (std::size_t i = 0; i < index.size(); i += 3) {
        const glm::vec3 face = glm::cross(v[index[i + 1]].position - v[index[i]].position,
                                          v[index[i + 2]].position - v[index[i]].position);
        const glm::vec3 normals = v[index[i]].normal + v[index[i + 1]].normal + v[index[i + 2]].normal;
        // The cross product of two edges points to the side the winding faces, and it must agree
        // with the sum of the corner normals. A triangle without area gives 0 and fails too.
        ASSERT_GT(glm::dot(face, normals), 0.0f) << "triangle " << i / 3;
    }
    for (const MeshVertex& vertex : v) ASSERT_NEAR(glm::length(vertex.normal), 1.0f, 1e-4f);
}

const float kPi = glm::pi<float>();

// The inner box, six slabs over its faces, quarter cylinders along its twelve edges, a sphere at the corners.
float RoundedBoxVolume(glm::vec3 size, float r) {
    // For {1, 2, 3} with radius 0.2 the inner box is {0.6, 1.6, 2.6}: 2.496 for the box, 2.672 for
    // the slabs, 0.603 for the edges and 0.034 for the corners, about 5.805 in all.
    const glm::vec3 inner = size - glm::vec3(2.0f * r);
    return inner.x * inner.y * inner.z + 2.0f * r * (inner.x * inner.y + inner.y * inner.z + inner.x * inner.z) +
           kPi * r * r * (inner.x + inner.y + inner.z) + 4.0f / 3.0f * kPi * r * r * r;
}

// The bevelled cylinder is compared with a plain one, so its 5% leaves room for the cut edges. The
// star's extents follow from its tip radius of 0.5: the width is 2 * 0.5 * sin(72 degrees) =
// 0.951, and the depth is 0.5 + 0.5 * cos(36 degrees) = 0.9045.
INSTANTIATE_TEST_SUITE_P(
    Procedural, Shapes,
    testing::Values(
        ShapeCase{"Box",
                  [](MeshBuilder& b) {
                      b.AddBox({1, 2, 3});
                  },
                  6.0f,
                  1e-4f,
                  {1, 2, 3}},
        ShapeCase{"RoundedBox",
                  [](MeshBuilder& b) {
                      b.AddRoundedBox({1, 2, 3}, 0.2f, 6);
                  },
                  RoundedBoxVolume({1, 2, 3}, 0.2f),
                  0.01f,
                  {1, 2, 3}},
        ShapeCase{"Cylinder",
                  [](MeshBuilder& b) { b.AddCylinder(0.5f, 2.0f, 0.0f, 64); },
                  kPi * 0.25f * 2.0f,
                  0.01f,
                  {1, 2, 1}},
        ShapeCase{"BevelledCylinder",
                  [](MeshBuilder& b) { b.AddCylinder(0.5f, 1.0f, 0.1f, 64); },
                  kPi * 0.25f * 1.0f,
                  0.05f,
                  {1, 1, 1}},
        // A coin's raised edge and ring stand on a slightly recessed field: a little under a plain disc.
        ShapeCase{"Coin",
                  [](MeshBuilder& b) { b.AddCoin(0.25f, 0.07f, 48); },
                  kPi * 0.0625f * 0.07f,
                  0.15f,
                  {0.5f, 0.07f, 0.5f}},
        ShapeCase{
            "Sphere", [](MeshBuilder& b) { b.AddSphere(0.5f, 48); }, 4.0f / 3.0f * kPi * 0.125f, 0.02f, {1, 1, 1}},
        // Ten triangles of the tips' and notches' radii, the prism's thickness tall.
        ShapeCase{"Star",
                  [](MeshBuilder& b) { b.AddStar(0.5f, 0.2f, 0.1f, 5); },
                  5.0f * 0.5f * 0.2f * std::sin(kPi / 5.0f) * 0.1f,
                  1e-3f,
                  {0.951f, 0.1f, 0.9045f}},
        ShapeCase{
            "PlacedParts",
            [](MeshBuilder& b) {
                b.SetPose({2, 0, 0}).AddBox({1, 1, 1});
                // A new pose replaces the last one instead of adding to it. The quarter turn lays
                // the cylinder along x from -2.5 to -1.5, and the box spans 1.5 to 2.5, which
                // gives the expected width of 5.
                b.SetPose({-2, 0, 0}, glm::angleAxis(kPi * 0.5f, glm::vec3(0, 0, 1))).AddCylinder(0.5f, 1.0f, 0.0f, 64);
            },
            1.0f + kPi * 0.25f,
            0.01f,
            {5, 1, 1}}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_P(Shapes, MadeWhenFirstReadAreTheSameAsMadeAtOnce) {
    MeshBuilder builder;
    GetParam().build(builder);
    const std::shared_ptr<const Mesh> now = builder.Build();
    const std::shared_ptr<const Mesh> later = MeshBuilder::BuildLater(GetParam().build);
    // Sizes are compared first, because the loop indexes both lists by the length of one. The
    // values must match exactly, since the same build function makes both.
    ASSERT_EQ(later->vertices().size(), now->vertices().size());
    for (std::size_t i = 0; i < now->vertices().size(); ++i) {
        EXPECT_EQ(later->vertices()[i].position, now->vertices()[i].position) << "vertex " << i;
        EXPECT_EQ(later->vertices()[i].normal, now->vertices()[i].normal) << "vertex " << i;
    }
    EXPECT_EQ(later->indices(), now->indices());
    EXPECT_EQ(later->boundsMin(), now->boundsMin());
    EXPECT_EQ(later->boundsMax(), now->boundsMax());
}

TEST(MeshBuilderColors, PartsKeepTheColourAndTintTheyWereAddedWith) {
    MeshBuilder builder;
    builder.SetColor({1, 1, 1}, 1.0f).AddBox({1, 1, 1});
    builder.SetColor({0.1f, 0.2f, 0.3f}, 0.0f).SetPose({0, 2, 0}).AddBox({1, 1, 1});
    const std::shared_ptr<const Mesh> mesh = builder.Build();
    // A box has 24 vertices, four for each of its six faces, so the first box holds 0 to 23 and
    // the second 24 to 47.
    ASSERT_EQ(mesh->vertices().size(), 48u);
    for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(mesh->vertices()[i].color, glm::vec4(1, 1, 1, 1));
    for (std::size_t i = 24; i < 48; ++i) {
        EXPECT_EQ(mesh->vertices()[i].color, glm::vec4(0.1f, 0.2f, 0.3f, 0.0f));
        // The second box is centred at y = 2 and starts at 1.5, so its vertices lie clear of the
        // first box, which ends at 0.5.
        EXPECT_GT(mesh->vertices()[i].position.y, 1.0f);
    }
}

TEST(MeshesMadeLater, AreMadeOnceAndOnlyWhenRead) {
    int made = 0;
    const auto mesh = MeshBuilder::BuildLater([&made](MeshBuilder& builder) {
        ++made;
        builder.AddBox({1, 1, 1});
    });
    const auto other = MeshBuilder().AddBox({1, 1, 1}).Build();
    EXPECT_NE(mesh->id(), other->id());
    // Must come before the reads below. Asking for the id has already happened, so this also shows
    // that an id does not build the mesh.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(mesh->triangleCount(), 12u);
    EXPECT_EQ(mesh->boundsMax(), glm::vec3(0.5f));
    EXPECT_EQ(mesh->vertices().size(), 24u);
    // Triangle count, bounds and vertices have all been read by now, yet the build function ran a
    // single time.
    EXPECT_EQ(made, 1);
}

// Ids belong to the mesh object, not its content: two identical boxes still differ.
TEST(MeshIds, AreUniquePerMesh) {
    const auto a = MeshBuilder().AddBox({1, 1, 1}).Build();
    const auto b = MeshBuilder().AddBox({1, 1, 1}).Build();
    EXPECT_NE(a->id(), b->id());
}

}  // namespace
