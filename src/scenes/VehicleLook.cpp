#include "scenes/VehicleLook.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/ConvexHullCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace {

// The hull as a toy maker reads it: a body up to `bodyTop`, and above it a cabin that narrows to a roof of
// `roofHalfWidth` by `cabinHalfLength`. Between the two the hull's sides slope straight, so anything inside
// the straight line from the body's edge to the roof's edge stays inside the collider.
struct Proportions {
    glm::vec3 centre{0.0f};
    float bottom = 0.0f;
    float bodyTop = 0.0f;
    float roof = 0.0f;
    float halfLength = 0.0f;
    float halfWidth = 0.0f;
    float cabinHalfLength = 0.0f;
    float roofHalfWidth = 0.0f;
};

Proportions Measure(const std::vector<glm::vec3>& hull) {
    glm::vec3 low{1e9f}, high{-1e9f};
    for (const glm::vec3& point : hull) {
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    Proportions shape;
    shape.centre = {(low.x + high.x) * 0.5f, 0.0f, (low.z + high.z) * 0.5f};
    shape.bottom = low.y;
    shape.roof = high.y;
    shape.halfLength = (high.z - low.z) * 0.5f;
    shape.halfWidth = (high.x - low.x) * 0.5f;
    const float onRoof = shape.roof - (high.y - low.y) * 0.01f;
    shape.bodyTop = low.y;
    for (const glm::vec3& point : hull) {
        const glm::vec3 offset = point - shape.centre;
        if (point.y >= onRoof) {
            shape.cabinHalfLength = std::max(shape.cabinHalfLength, std::abs(offset.z));
            shape.roofHalfWidth = std::max(shape.roofHalfWidth, std::abs(offset.x));
        } else {
            shape.bodyTop = std::max(shape.bodyTop, point.y);
        }
    }
    // A hull without a distinct cabin step: a body of a bit over half the height.
    if (shape.bodyTop <= shape.bottom) shape.bodyTop = shape.bottom + (shape.roof - shape.bottom) * 0.55f;
    return shape;
}

constexpr glm::vec3 kGlass{0.10f, 0.17f, 0.30f};  // dark, so the windows read against any paint
constexpr glm::vec3 kTyre{0.07f, 0.07f, 0.08f};
constexpr glm::vec3 kHub{0.82f, 0.84f, 0.88f};
constexpr glm::vec3 kBumper{0.22f, 0.22f, 0.25f};
constexpr glm::vec3 kChrome{0.78f, 0.80f, 0.84f};
constexpr glm::vec3 kHeadlight{1.0f, 0.95f, 0.7f};
constexpr glm::vec3 kTailLight{0.9f, 0.08f, 0.08f};
constexpr glm::vec3 kCrate{0.66f, 0.44f, 0.20f};
constexpr glm::vec3 kDestinationSign{1.0f, 0.78f, 0.15f};
constexpr std::array<glm::vec3, 6> kRainbow{{{0.95f, 0.15f, 0.15f},
                                             {1.0f, 0.55f, 0.1f},
                                             {1.0f, 0.9f, 0.15f},
                                             {0.2f, 0.85f, 0.3f},
                                             {0.2f, 0.5f, 1.0f},
                                             {0.6f, 0.25f, 0.95f}}};

// How big the wheels are against the body, how far in from the ends they sit and how high the body rides on
// them, the last two in wheel radii. A truck rides high on big wheels.
struct WheelPlacement {
    float share;  ///< tyre radius over the body's height above the ground
    float inset;
    float clearance;
};

constexpr WheelPlacement WheelsOf(VehicleStyle style) {
    switch (style) {
        case VehicleStyle::Truck:
            return {0.56f, 1.3f, 0.95f};
        case VehicleStyle::Bus:
            return {0.38f, 1.6f, 0.5f};
        case VehicleStyle::Car:
            break;
    }
    return {0.45f, 1.3f, 0.5f};
}

// Every measure a body is built from, worked out once from the hull and the style.
struct Frame {
    Proportions s;
    float wheel = 0.0f;
    float wheelZ = 0.0f;
    float tyreWidth = 0.0f;
    float bodyHalfWidth = 0.0f;
    float bodyBottom = 0.0f;
    float bodyHeight = 0.0f;
    float cabinHeight = 0.0f;
    float overlap = 0.0f;
    float thin = 0.0f;

    Frame(const Proportions& shape, VehicleStyle style) : s(shape) {
        const WheelPlacement placement = WheelsOf(style);
        wheel = (s.bodyTop - s.bottom) * placement.share;
        wheelZ = s.halfLength - wheel * placement.inset;
        tyreWidth = s.halfWidth * 0.24f;
        bodyHalfWidth = s.halfWidth - tyreWidth * 0.55f;
        bodyBottom = s.bottom + wheel * placement.clearance;
        bodyHeight = s.bodyTop - bodyBottom;
        cabinHeight = s.roof - s.bodyTop;
        overlap = std::min(bodyHeight, cabinHeight) * 0.3f;
        thin = std::max(s.halfWidth * 0.03f, 0.004f);
    }

    /// A point given by its height and its distance along the vehicle, across at `x`.
    glm::vec3 At(float x, float y, float z) const { return s.centre + glm::vec3(x, y, z); }
    /// A point of the side view: (z along, y up).
    glm::vec3 At(glm::vec2 side) const { return At(0.0f, side.y, side.x); }
};

// A box leaning along the side-view line from `low` to `high` ((z, y) pairs), `depth` deep behind the line and
// `halfWidth` across, its outer face `proud` in front of the line: a windscreen, or the sloping end of a cabin.
void AddLeaning(MeshBuilder& builder, const Frame& f, glm::vec2 low, glm::vec2 high, float halfWidth, float depth,
                float proud) {
    const glm::vec2 along = high - low;
    const float length = glm::length(along);
    const glm::vec2 up = along / length;
    const bool front = low.x > high.x;
    const glm::vec2 outward = front ? glm::vec2(up.y, -up.x) : glm::vec2(-up.y, up.x);
    const glm::vec3 yAxis{0.0f, up.y, up.x};
    const glm::vec3 zAxis{0.0f, outward.y, outward.x};
    const glm::quat rotation = glm::quat_cast(glm::mat3(glm::cross(yAxis, zAxis), yAxis, zAxis));
    const glm::vec2 middle = (low + high) * 0.5f + outward * (proud - depth * 0.5f);
    builder.SetPose(f.At(middle), rotation).AddBox({halfWidth * 2.0f, length, depth});
}

// A pane of glass on a leaning face, from `from` to `to` of the way up it.
void AddLeaningPane(MeshBuilder& builder, const Frame& f, glm::vec2 low, glm::vec2 high, float halfWidth, float from,
                    float to) {
    AddLeaning(builder, f, glm::mix(low, high, from), glm::mix(low, high, to), halfWidth, f.thin, f.thin * 0.5f);
}

// The cabin over the body: a roof block between the hull's roof edges and leaning ends that start on the body
// at `frontFoot` and `rearFoot` (z, at the body's top). The ends take the body's paint.
void AddCabin(MeshBuilder& builder, const Frame& f, float frontFoot, float rearFoot) {
    const Proportions& s = f.s;
    const float cabinFull = f.cabinHeight + f.overlap;
    builder.SetPose(f.At(0.0f, s.roof - cabinFull * 0.5f, 0.0f))
        .AddRoundedBox({s.roofHalfWidth * 2.0f, cabinFull, s.cabinHalfLength * 2.0f},
                       std::min(cabinFull, s.roofHalfWidth) * 0.2f, 3);
    for (const float foot : {frontFoot, rearFoot}) {
        const float roofEdge = foot > 0.0f ? s.cabinHalfLength : -s.cabinHalfLength;
        const glm::vec2 low{foot, s.bodyTop};
        const glm::vec2 high{roofEdge, s.roof};
        if (std::abs(foot - roofEdge) < f.thin) continue;  // an upright end: the roof block is enough
        // Deep enough to reach the roof block's end at the body's top, the farthest corner from the slope.
        const float depth = std::abs(foot - roofEdge) * f.cabinHeight / glm::length(high - low) + f.thin;
        AddLeaning(builder, f, low, high, s.roofHalfWidth, depth, 0.0f);
    }
}

// Glass on the cabin's leaning ends and `panes` side windows a side between its roof edges.
void AddCabinWindows(MeshBuilder& builder, const Frame& f, float frontFoot, float rearFoot, int panes) {
    const Proportions& s = f.s;
    builder.SetColor(kGlass, 0.0f);
    AddLeaningPane(builder, f, {frontFoot, s.bodyTop}, {s.cabinHalfLength, s.roof}, s.roofHalfWidth * 0.86f, 0.12f,
                   0.88f);
    AddLeaningPane(builder, f, {rearFoot, s.bodyTop}, {-s.cabinHalfLength, s.roof}, s.roofHalfWidth * 0.8f, 0.2f,
                   0.85f);
    const float pillar = s.cabinHalfLength * 0.12f;
    const float paneLength =
        (s.cabinHalfLength * 2.0f - pillar * static_cast<float>(panes + 1)) / static_cast<float>(panes);
    const float windowHeight = f.cabinHeight * 0.62f;
    const float windowY = s.bodyTop + f.cabinHeight * 0.48f;
    for (int i = 0; i < panes; ++i) {
        const float z = -s.cabinHalfLength + pillar + (paneLength + pillar) * static_cast<float>(i) + paneLength * 0.5f;
        for (const float side : {-1.0f, 1.0f}) {
            builder.SetPose(f.At(side * s.roofHalfWidth, windowY, z)).AddBox({f.thin, windowHeight, paneLength});
        }
    }
}

void AddWheels(MeshBuilder& builder, const Frame& f) {
    const glm::quat sideways = EulerDegrees({0, 0, 90});
    for (const float x : {-1.0f, 1.0f}) {
        for (const float z : {-1.0f, 1.0f}) {
            const glm::vec3 hubCentre =
                f.At(x * (f.s.halfWidth - f.tyreWidth * 0.5f), f.s.bottom + f.wheel, z * f.wheelZ);
            builder.SetColor(kTyre, 0.0f)
                .SetPose(hubCentre, sideways)
                .AddCylinder(f.wheel, f.tyreWidth, f.wheel * 0.3f, 20);
            builder.SetColor(kHub, 0.0f)
                .SetPose(hubCentre + glm::vec3(x * f.tyreWidth * 0.45f, 0, 0), sideways)
                .AddCylinder(f.wheel * 0.5f, f.tyreWidth * 0.2f, 0.0f, 12);
        }
    }
}

void AddLightsAndBumpers(MeshBuilder& builder, const Frame& f) {
    const Proportions& s = f.s;
    const float lightY = f.bodyBottom + f.bodyHeight * 0.6f;
    const glm::vec3 lampSize{f.bodyHalfWidth * 0.35f, f.bodyHeight * 0.25f, f.thin * 2.0f};
    for (const float x : {-1.0f, 1.0f}) {
        const float lampX = x * f.bodyHalfWidth * 0.6f;
        builder.SetColor(kHeadlight, 0.0f).SetPose(f.At(lampX, lightY, s.halfLength - f.thin * 0.5f)).AddBox(lampSize);
        builder.SetColor(kTailLight, 0.0f).SetPose(f.At(lampX, lightY, -s.halfLength + f.thin * 0.5f)).AddBox(lampSize);
    }
    builder.SetColor(kBumper, 0.0f);
    for (const float z : {-1.0f, 1.0f}) {
        builder.SetPose(f.At(0.0f, f.bodyBottom + f.bodyHeight * 0.15f, z * (s.halfLength - f.thin * 1.5f)))
            .AddRoundedBox({f.bodyHalfWidth * 2.02f, f.bodyHeight * 0.3f, f.thin * 4.0f}, f.thin, 2);
    }
}

// A painted block of the body from `bottom` to `top`, between `back` and `front` along the vehicle.
void AddBodyBlock(MeshBuilder& builder, const Frame& f, float bottom, float top, float back, float front) {
    const float height = top - bottom;
    builder.SetColor({1, 1, 1}, 1.0f)
        .SetPose(f.At(0.0f, (bottom + top) * 0.5f, (back + front) * 0.5f))
        .AddRoundedBox({f.bodyHalfWidth * 2.0f, height, front - back}, std::min(height, front - back) * 0.35f, 3);
}

// A low body with a cabin raked front and back: a bonnet, a windscreen, a roof and a boot.
void BuildCar(MeshBuilder& builder, const Frame& f) {
    const Proportions& s = f.s;
    AddBodyBlock(builder, f, f.bodyBottom, s.bodyTop, -s.halfLength, s.halfLength);
    // A roof shorter than the hull's, so the windscreen and the rear window rake well back.
    Frame cabin = f;
    cabin.s.cabinHalfLength *= 0.75f;
    const float slope = s.halfLength - cabin.s.cabinHalfLength;
    const float frontFoot = cabin.s.cabinHalfLength + slope * 0.62f;
    const float rearFoot = -(cabin.s.cabinHalfLength + slope * 0.5f);
    AddCabin(builder, cabin, frontFoot, rearFoot);
    AddCabinWindows(builder, cabin, frontFoot, rearFoot, 2);
}

// An upright cab over a bonnet, and behind it an open load bed with its cargo.
void BuildTruck(MeshBuilder& builder, const Frame& f) {
    const Proportions& s = f.s;
    const float bedFloor = f.bodyBottom + f.bodyHeight * 0.4f;
    AddBodyBlock(builder, f, f.bodyBottom, bedFloor + f.overlap, -s.halfLength, s.halfLength);
    AddBodyBlock(builder, f, bedFloor, s.bodyTop, -s.cabinHalfLength, s.halfLength);
    const float frontFoot = s.cabinHalfLength + (s.halfLength - s.cabinHalfLength) * 0.18f;
    const float rearFoot = -s.cabinHalfLength;
    AddCabin(builder, f, frontFoot, rearFoot);

    const float wall = f.bodyHalfWidth * 0.12f;
    const float bedLength = s.halfLength - s.cabinHalfLength;
    const float wallHeight = s.bodyTop - bedFloor;
    const float wallY = bedFloor + wallHeight * 0.5f;
    const float bedMiddle = -(s.cabinHalfLength + s.halfLength) * 0.5f;
    for (const float side : {-1.0f, 1.0f}) {
        builder.SetPose(f.At(side * (f.bodyHalfWidth - wall * 0.5f), wallY, bedMiddle))
            .AddBox({wall, wallHeight, bedLength});
    }
    builder.SetPose(f.At(0.0f, wallY, -s.halfLength + wall * 0.5f)).AddBox({f.bodyHalfWidth * 2.0f, wallHeight, wall});

    builder.SetColor(kCrate, 0.0f);
    const float inside = f.bodyHalfWidth - wall;
    const float crateLength = (bedLength - wall) * 0.42f;
    // The load behind the cab stands a little over the walls, under the hull's slope, so it shows from the side.
    const float crateHeight = wallHeight + f.cabinHeight * 0.3f;
    builder.SetPose(f.At(-inside * 0.1f, bedFloor + crateHeight * 0.5f, -s.cabinHalfLength - wall - crateLength * 0.5f))
        .AddBox({inside * 1.6f, crateHeight, crateLength});
    builder.SetPose(f.At(inside * 0.45f, bedFloor + wallHeight * 0.3f, -s.halfLength + wall + crateLength * 0.55f))
        .AddBox({inside * 0.8f, wallHeight * 0.6f, crateLength * 0.8f});

    builder.SetColor(kChrome, 0.0f)
        .SetPose(f.At(0.0f, bedFloor + wallHeight * 0.5f, s.halfLength - f.thin * 0.5f))
        .AddBox({f.bodyHalfWidth * 0.9f, wallHeight * 0.55f, f.thin * 2.0f});
    builder.SetColor(kGlass, 0.0f);
    AddLeaningPane(builder, f, {frontFoot, s.bodyTop}, {s.cabinHalfLength, s.roof}, s.roofHalfWidth * 0.86f, 0.12f,
                   0.88f);
    const float windowHeight = f.cabinHeight * 0.55f;
    const float windowY = s.bodyTop + f.cabinHeight * 0.5f;
    builder.SetPose(f.At(0.0f, windowY, -s.cabinHalfLength - f.thin * 0.5f))
        .AddBox({s.roofHalfWidth * 1.5f, windowHeight, f.thin});
    for (const float side : {-1.0f, 1.0f}) {
        builder.SetPose(f.At(side * s.roofHalfWidth, windowY, 0.0f))
            .AddBox({f.thin, windowHeight, s.cabinHalfLength * 1.4f});
    }
}

// A tall box almost the whole length, with a band of windows, a big windscreen under a lit destination sign
// and a door.
void BuildBus(MeshBuilder& builder, const Frame& f) {
    const Proportions& s = f.s;
    AddBodyBlock(builder, f, f.bodyBottom, s.bodyTop, -s.halfLength, s.halfLength);
    const float foot = s.halfLength - f.bodyHeight * 0.1f;
    // The painted roof sits a little low, so that the hatches on it reach the hull's roof and no further.
    Frame roofed = f;
    roofed.s.roof -= f.thin;
    roofed.cabinHeight -= f.thin;
    AddCabin(builder, roofed, foot, -foot);
    AddCabinWindows(builder, roofed, foot, -foot, 5);
    builder.SetColor(kChrome, 0.0f);
    for (const float z : {-0.5f, 0.5f}) {
        builder.SetPose(f.At(0.0f, s.roof - f.thin * 0.75f, z * s.cabinHalfLength))
            .AddBox({s.roofHalfWidth * 0.9f, f.thin * 1.5f, s.cabinHalfLength * 0.32f});
    }
    builder.SetColor(kDestinationSign, 0.0f);
    AddLeaningPane(builder, roofed, {foot, s.bodyTop}, {s.cabinHalfLength, roofed.s.roof}, s.roofHalfWidth * 0.6f, 0.9f,
                   0.99f);
    builder.SetColor(kGlass, 0.0f)
        .SetPose(f.At(f.bodyHalfWidth, f.bodyBottom + f.bodyHeight * 0.55f, s.cabinHalfLength * 0.62f))
        .AddBox({f.thin, f.bodyHeight * 0.8f, s.cabinHalfLength * 0.3f});
}

void AddRainbowStripes(MeshBuilder& builder, const Frame& f) {
    const Proportions& s = f.s;
    const float band = f.bodyHeight * 0.5f / static_cast<float>(kRainbow.size());
    const float roofBand = s.roofHalfWidth * 1.6f / static_cast<float>(kRainbow.size());
    for (std::size_t i = 0; i < kRainbow.size(); ++i) {
        builder.SetColor(kRainbow[i], 0.0f);
        const float y = f.bodyBottom + f.bodyHeight * 0.25f + band * (static_cast<float>(i) + 0.5f);
        for (const float side : {-1.0f, 1.0f}) {
            builder.SetPose(f.At(side * f.bodyHalfWidth, y, 0.0f)).AddBox({f.thin, band, s.halfLength * 1.5f});
        }
        const float x = -s.roofHalfWidth * 0.8f + roofBand * (static_cast<float>(i) + 0.5f);
        builder.SetPose(f.At(x, s.roof, 0.0f)).AddBox({roofBand, f.thin, s.cabinHalfLength * 1.5f});
    }
}

struct GroupPaint {
    glm::vec3 color;
    float metallic;
    float smoothness;
};

// Commonest first.
constexpr std::array<GroupPaint, VehicleLook::kGroupCount> kGroupPaints{{{{0.95f, 0.95f, 0.92f}, 0.0f, 0.6f},
                                                                         {{0.6f, 0.63f, 0.68f}, 0.6f, 0.62f},
                                                                         {{0.2f, 0.5f, 1.0f}, 0.0f, 0.7f},
                                                                         {{0.2f, 0.85f, 0.35f}, 0.0f, 0.7f},
                                                                         {{1.0f, 0.3f, 0.15f}, 0.0f, 0.72f},
                                                                         {{0.66f, 0.3f, 1.0f}, 0.2f, 0.75f},
                                                                         {{1.0f, 0.74f, 0.22f}, 1.0f, 0.82f},
                                                                         {{1.0f, 0.97f, 0.95f}, 0.3f, 0.85f}}};
constexpr int kRainbowGroup = VehicleLook::kGroupCount - 1;

}  // namespace

void VehicleLook::Dress(GameObject& vehicle, int group, int model) {
    const ConvexHullCollider* hull = vehicle.GetComponent<ConvexHullCollider>();
    if (!hull) return;
    const bool rainbow = group == kRainbowGroup;
    const VehicleStyle style = VehicleModels::ShapeOf(model).style;
    auto shared = std::find_if(meshes.begin(), meshes.end(), [&](const Shared& entry) {
        return entry.rainbow == rainbow && entry.style == style && entry.hull == hull->points;
    });
    if (shared == meshes.end())
        shared = meshes.insert(meshes.end(), {hull->points, style, rainbow, BuildMesh(hull->points, style, rainbow)});
    MeshRenderer* renderer = vehicle.AddComponent<MeshRenderer>();
    renderer->mesh = shared->mesh;
    renderer->material = Paint(group, model);
}

std::shared_ptr<const Mesh> VehicleLook::BuildMesh(const std::vector<glm::vec3>& hull, VehicleStyle style,
                                                   bool rainbow) {
    return MeshBuilder::BuildLater([frame = Frame(Measure(hull), style), style, rainbow](MeshBuilder& builder) {
        builder.SetColor({1, 1, 1}, 1.0f);
        switch (style) {
            case VehicleStyle::Car:
                BuildCar(builder, frame);
                break;
            case VehicleStyle::Truck:
                BuildTruck(builder, frame);
                break;
            case VehicleStyle::Bus:
                BuildBus(builder, frame);
                break;
        }
        AddWheels(builder, frame);
        AddLightsAndBumpers(builder, frame);
        if (rainbow) AddRainbowStripes(builder, frame);
    });
}

Material VehicleLook::Paint(int group, int model) {
    const GroupPaint& paint = kGroupPaints[static_cast<std::size_t>(std::clamp(group, 0, kGroupCount - 1))];
    Material material;
    // Models of a group differ in shade only, so the group still reads at a glance.
    const float shade = 1.0f - 0.07f * static_cast<float>(model % 3);
    material.color = glm::vec4(paint.color * shade, 1.0f);
    material.metallic = paint.metallic;
    material.smoothness = paint.smoothness;
    return material;
}
