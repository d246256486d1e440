/*
 * Generates solid shapes as indexed triangles. Boxes and stars place their corners directly, while
 * cylinders, coins and spheres describe a profile that AddLathe spins round the y axis. All of
 * them emit through AddVertex, which bakes in the pose and colour current at that moment, so these
 * must be set before the part is added. AddTriangle then settles the winding from the vertex
 * normals, which is why the shapes must supply outward normals but need not care about corner
 * order. Parts pile up in the same two arrays until Build copies them or BuildLater's builder
 * gives them away.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace {

// Points of an arc round `centre` from `fromAngle` to `toAngle` (radians), normals pointing away from it.
void AppendArc(std::vector<ProfilePoint>& strip, glm::vec2 centre, float radius, float fromAngle, float toAngle,
               int steps) {
    // Both ends are included, so `steps` pieces give steps + 1 points: a quarter turn in 4 steps
    // lands on 90, 67.5, 45, 22.5 and 0 degrees. `steps` must be at least 1, or the division is 0
    // / 0.
    for (int i = 0; i <= steps; ++i) {
        const float angle = fromAngle + (toAngle - fromAngle) * static_cast<float>(i) / static_cast<float>(steps);
        const glm::vec2 normal{std::cos(angle), std::sin(angle)};
        strip.push_back({centre + normal * radius, normal});
    }
}

// A straight crease-bounded piece from a to b with the normal perpendicular to it, turned to face `outside`.
std::vector<ProfilePoint> Segment(glm::vec2 a, glm::vec2 b, glm::vec2 outside) {
    // The two ends must differ, since a zero vector cannot be normalised.
    const glm::vec2 along = glm::normalize(b - a);
    glm::vec2 normal{-along.y, along.x};
    if (glm::dot(normal, outside) < 0.0f) normal = -normal;
    return {{a, normal}, {b, normal}};
}

// The same profile below the middle plane, walked on from where the top half ends.
std::vector<std::vector<ProfilePoint>> MirroredBelow(const std::vector<std::vector<ProfilePoint>>& top) {
    // Strips and the points inside them are both taken backwards, so the walk goes on from the
    // middle plane down to the bottom. Negating y in the normals as well keeps them pointing
    // outwards.
    std::vector<std::vector<ProfilePoint>> strips = top;
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
        std::vector<ProfilePoint> strip;
        for (auto point = it->rbegin(); point != it->rend(); ++point) {
            strip.push_back({{point->point.x, -point->point.y}, {point->normal.x, -point->normal.y}});
        }
        strips.push_back(std::move(strip));
    }
    return strips;
}

// Coordinates along one axis of a rounded box's face grid: dense in the rounded bands, none in the flat middle.
std::vector<float> RoundedAxis(float half, float radius, int segments) {
    // Gives 2 * (segments + 1) rising values. With half 1, radius 0.2 and 2 segments they are -1,
    // -0.94, -0.8, 0.8, 0.94 and 1, so a single wide cell spans the flat middle from -0.8 to 0.8.
    std::vector<float> values;
    for (int i = 0; i <= segments; ++i) {
        const float angle = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        values.push_back(-(half - radius) - radius * std::cos(angle));
    }
    for (int i = 0; i <= segments; ++i) {
        const float angle = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        values.push_back((half - radius) + radius * std::sin(angle));
    }
    return values;
}

}  // namespace

MeshBuilder& MeshBuilder::SetPose(glm::vec3 position, glm::quat rotation) {
    posePosition = position;
    poseRotation = rotation;
    return *this;
}

MeshBuilder& MeshBuilder::SetColor(glm::vec3 rgb, float tint) {
    // The tint travels in the alpha channel. Vertices already added keep their own copy of the
    // earlier colour.
    color = glm::vec4(rgb, std::clamp(tint, 0.0f, 1.0f));
    return *this;
}

std::uint32_t MeshBuilder::AddVertex(glm::vec3 position, glm::vec3 normal) {
    // The rotation is applied before the offset, and the normal takes only the rotation. The
    // normal passed in must not be zero.
    vertices.push_back({posePosition + poseRotation * position, glm::normalize(poseRotation * normal), color});
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void MeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3 pa = vertices[a].position;
    const glm::vec3 face = glm::cross(vertices[b].position - pa, vertices[c].position - pa);
    // The cross product is twice the triangle's area, so this drops areas below about 5e-8. The
    // limit is absolute, not relative to the part's size, and the vertices of a dropped triangle
    // stay in the array.
    if (glm::dot(face, face) < 1e-14f) return;
    const glm::vec3 intended = vertices[a].normal + vertices[b].normal + vertices[c].normal;
    // Swapping two corners reverses the winding, so the face ends up on the side its normals point
    // to.
    if (glm::dot(face, intended) < 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

void MeshBuilder::AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // The corners must run round the outline, because the quad is split along a-c. If a and b
    // coincide, as at a lathe's axis, the first triangle is dropped and the second still fills the
    // gap.
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

MeshBuilder& MeshBuilder::AddBox(glm::vec3 size) {
    const glm::vec3 half = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            glm::vec3 normal{0.0f};
            normal[axis] = side;
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            // Each face gets four corners of its own, 24 for the box, because corners shared
            // between faces would need one normal for three directions.
            std::array<std::uint32_t, 4> corner{};
            const std::array<glm::vec2, 4> signs{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
            for (int i = 0; i < 4; ++i) {
                glm::vec3 position{0.0f};
                position[axis] = side * half[axis];
                position[u] = signs[i].x * half[u];
                position[v] = signs[i].y * half[v];
                corner[i] = AddVertex(position, normal);
            }
            AddQuad(corner[0], corner[1], corner[2], corner[3]);
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::AddRoundedBox(glm::vec3 size, float radius, int segments) {
    const glm::vec3 half = size * 0.5f;
    // Staying just under half the smallest side keeps the inner box from collapsing to zero
    // thickness.
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}) * 0.999f);
    // A zero radius cannot go on: grid points would coincide with their nearest inner point and
    // leave no direction for the normal.
    if (radius <= 0.0f || segments < 1) return AddBox(size);
    const glm::vec3 inner = half - glm::vec3(radius);
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        const std::vector<float> us = RoundedAxis(half[u], radius, segments);
        const std::vector<float> vs = RoundedAxis(half[v], radius, segments);
        for (const float side : {-1.0f, 1.0f}) {
            // Earlier parts may already fill the array, so the grid's indices count from here.
            const auto first = static_cast<std::uint32_t>(vertices.size());
            for (const float vValue : vs) {
                for (const float uValue : us) {
                    glm::vec3 grid{0.0f};
                    grid[axis] = side * half[axis];
                    grid[u] = uValue;
                    grid[v] = vValue;
                    // Push the face grid onto the rounded surface: nearest point of the inner box plus the radius.
                    const glm::vec3 core = glm::clamp(grid, -inner, inner);
                    // The difference is never zero, as the grid lies a full radius beyond the
                    // inner box along `axis`. At a face's border it is equally long along two
                    // axes, giving a 45 degree normal, so neighbouring faces meet halfway round
                    // the edge with matching normals.
                    const glm::vec3 normal = glm::normalize(grid - core);
                    AddVertex(core + normal * radius, normal);
                }
            }
            const auto columns = static_cast<std::uint32_t>(us.size());
            for (std::uint32_t row = 0; row + 1 < vs.size(); ++row) {
                for (std::uint32_t column = 0; column + 1 < columns; ++column) {
                    const std::uint32_t corner = first + row * columns + column;
                    AddQuad(corner, corner + 1, corner + columns + 1, corner + columns);
                }
            }
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::AddLathe(const std::vector<std::vector<ProfilePoint>>& strips, int segments) {
    segments = std::max(segments, 3);
    for (const std::vector<ProfilePoint>& strip : strips) {
        // Vertices are never shared between strips, which is what makes the crease where two
        // strips meet.
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (const ProfilePoint& profile : strip) {
            // The last vertex of a ring repeats the first at a full turn, so 32 segments take 33
            // vertices and the quads below need no wrap-around.
            for (int i = 0; i <= segments; ++i) {
                const float angle = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
                const float c = std::cos(angle);
                const float s = std::sin(angle);
                AddVertex({profile.point.x * c, profile.point.y, profile.point.x * s},
                          {profile.normal.x * c, profile.normal.y, profile.normal.x * s});
            }
        }
        const auto ring = static_cast<std::uint32_t>(segments + 1);
        // Written as step + 1 so that an empty strip does not underflow the unsigned size; strips
        // of fewer than two points add no faces.
        for (std::uint32_t step = 0; step + 1 < strip.size(); ++step) {
            for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
                const std::uint32_t corner = first + step * ring + i;
                AddQuad(corner, corner + 1, corner + ring + 1, corner + ring);
            }
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::AddCylinder(float radius, float height, float bevel, int segments) {
    const float half = height * 0.5f;
    // The bevel stays below both the radius and half the height, so a little of the cap and the
    // side remains: radius 1, height 0.4 and bevel 0.5 give 0.1998.
    bevel = std::clamp(bevel, 0.0f, std::min(radius, half) * 0.999f);
    std::vector<std::vector<ProfilePoint>> top;
    top.push_back({{{0.0f, half}, {0, 1}}, {{radius - bevel, half}, {0, 1}}});
    if (bevel > 0.0f) {
        std::vector<ProfilePoint> rim;
        // The arc starts with the cap's upward normal and ends with the side's outward one, so no
        // crease shows although the strips are separate. Without a bevel, cap and side meet in a
        // hard edge.
        AppendArc(rim, {radius - bevel, half - bevel}, bevel, glm::half_pi<float>(), 0.0f, 4);
        top.push_back(std::move(rim));
    }
    top.push_back({{{radius, half - bevel}, {1, 0}}, {{radius, 0.0f}, {1, 0}}});
    return AddLathe(MirroredBelow(top), segments);
}

MeshBuilder& MeshBuilder::AddCoin(float radius, float thickness, int segments) {
    const float half = thickness * 0.5f;
    // For radius 1 and thickness 0.2 the bevel is 0.06 and the field lies at 0.076, under a top of
    // 0.1. The cap at a tenth of the radius leaves the raised edge flat from 0.82 to at least 0.9.
    const float bevel = std::min(thickness * 0.3f, radius * 0.1f);
    const float field = half - thickness * 0.12f;  // the recessed face between the raised edge and ring
    const float slope = radius * 0.04f;
    const glm::vec2 up{0.0f, 1.0f};
    std::vector<std::vector<ProfilePoint>> top;
    const auto flat = [&](float from, float to, float y) { top.push_back({{{from, y}, up}, {{to, y}, up}}); };
    const auto ramp = [&](float fromX, float fromY, float toX, float toY) {
        // Passing `up` makes rising and falling ramps alike face upwards.
        top.push_back(Segment({fromX, fromY}, {toX, toY}, up));
    };
    const float ringIn = radius * 0.55f;
    const float ringOut = radius * 0.63f;
    const float edgeIn = radius * 0.82f;
    flat(0.0f, ringIn - slope, field);
    ramp(ringIn - slope, field, ringIn, half);
    flat(ringIn, ringOut, half);
    ramp(ringOut, half, ringOut + slope, field);
    flat(ringOut + slope, edgeIn - slope, field);
    ramp(edgeIn - slope, field, edgeIn, half);
    flat(edgeIn, radius - bevel, half);
    std::vector<ProfilePoint> rim;
    AppendArc(rim, {radius - bevel, half - bevel}, bevel, glm::half_pi<float>(), 0.0f, 3);
    top.push_back(std::move(rim));
    top.push_back({{{radius, half - bevel}, {1, 0}}, {{radius, 0.0f}, {1, 0}}});
    return AddLathe(MirroredBelow(top), segments);
}

MeshBuilder& MeshBuilder::AddSphere(float radius, int segments) {
    std::vector<ProfilePoint> arc;
    // A single strip from pole to pole keeps the whole surface smooth. Half as many steps as
    // segments gives even spacing: 24 segments make 15 degree steps both ways.
    AppendArc(arc, {0.0f, 0.0f}, radius, glm::half_pi<float>(), -glm::half_pi<float>(), std::max(segments / 2, 2));
    return AddLathe({arc}, segments);
}

MeshBuilder& MeshBuilder::AddStar(float outerRadius, float innerRadius, float thickness, int points) {
    points = std::max(points, 3);
    const int corners = points * 2;
    std::vector<glm::vec3> outline;
    for (int i = 0; i < corners; ++i) {
        // Tips and notches alternate, starting with a tip on +z: 5 points make 10 corners 36
        // degrees apart.
        const float angle = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(points);
        const float radius = i % 2 == 0 ? outerRadius : innerRadius;
        outline.emplace_back(radius * std::sin(angle), 0.0f, radius * std::cos(angle));
    }
    const float half = thickness * 0.5f;
    for (const float side : {-1.0f, 1.0f}) {
        const glm::vec3 normal{0.0f, side, 0.0f};
        const std::uint32_t centre = AddVertex({0.0f, side * half, 0.0f}, normal);
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (const glm::vec3& corner : outline) AddVertex(corner + glm::vec3(0.0f, side * half, 0.0f), normal);
        // A fan from the centre covers the star despite its notches, and the modulo joins the last
        // corner back to the first.
        for (int i = 0; i < corners; ++i) {
            AddTriangle(centre, first + static_cast<std::uint32_t>(i),
                        first + static_cast<std::uint32_t>((i + 1) % corners));
        }
    }
    for (int i = 0; i < corners; ++i) {
        const glm::vec3 a = outline[static_cast<std::size_t>(i)];
        const glm::vec3 b = outline[static_cast<std::size_t>((i + 1) % corners)];
        glm::vec3 normal = glm::normalize(glm::cross(b - a, glm::vec3(0.0f, 1.0f, 0.0f)));
        if (glm::dot(normal, a + b) < 0.0f) normal = -normal;  // away from the centre
        // Each wall has its own four vertices, so it is shaded flat. The compiler may run these
        // calls in any order, which changes the numbering in the array but not which corner each
        // argument refers to.
        AddQuad(AddVertex(a + glm::vec3(0.0f, -half, 0.0f), normal),
                AddVertex(b + glm::vec3(0.0f, -half, 0.0f), normal), AddVertex(b + glm::vec3(0.0f, half, 0.0f), normal),
                AddVertex(a + glm::vec3(0.0f, half, 0.0f), normal));
    }
    return *this;
}

// The arrays are copied, so the builder can go on adding parts without touching a mesh it has
// already built.
std::shared_ptr<const Mesh> MeshBuilder::Build() const { return std::make_shared<const Mesh>(vertices, indices); }

std::shared_ptr<const Mesh> MeshBuilder::BuildLater(std::function<void(MeshBuilder&)> addParts) {
    // `addParts` is kept until the first read and runs on the reading thread, so anything it
    // captures by reference must live that long. It starts from the default pose and colour.
    return std::make_shared<const Mesh>([addParts = std::move(addParts)] {
        MeshBuilder builder;
        addParts(builder);
        return Mesh::Triangles{std::move(builder.vertices), std::move(builder.indices)};
    });
}
