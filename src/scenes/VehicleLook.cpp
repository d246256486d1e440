#include "scenes/VehicleLook.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/ConvexHullCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace {

// The hull as a toy maker reads it: a body up to `bodyTop`, a narrower cabin up to `roof`.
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

constexpr glm::vec3 kGlass{0.45f, 0.72f, 0.95f};
constexpr glm::vec3 kTyre{0.07f, 0.07f, 0.08f};
constexpr glm::vec3 kHub{0.82f, 0.84f, 0.88f};
constexpr glm::vec3 kBumper{0.22f, 0.22f, 0.25f};
constexpr glm::vec3 kHeadlight{1.0f, 0.95f, 0.7f};
constexpr glm::vec3 kTailLight{0.9f, 0.08f, 0.08f};
constexpr std::array<glm::vec3, 6> kRainbow{{{0.95f, 0.15f, 0.15f},
                                             {1.0f, 0.55f, 0.1f},
                                             {1.0f, 0.9f, 0.15f},
                                             {0.2f, 0.85f, 0.3f},
                                             {0.2f, 0.5f, 1.0f},
                                             {0.6f, 0.25f, 0.95f}}};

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
    auto shared = std::find_if(meshes.begin(), meshes.end(), [&](const Shared& entry) {
        return entry.rainbow == rainbow && entry.hull == hull->points;
    });
    if (shared == meshes.end())
        shared = meshes.insert(meshes.end(), {hull->points, rainbow, BuildMesh(hull->points, rainbow)});
    MeshRenderer* renderer = vehicle.AddComponent<MeshRenderer>();
    renderer->mesh = shared->mesh;
    renderer->material = Paint(group, model);
}

std::shared_ptr<const Mesh> VehicleLook::BuildMesh(const std::vector<glm::vec3>& hull, bool rainbow) {
    const Proportions s = Measure(hull);
    const glm::vec3 c = s.centre;
    const float wheel = (s.bodyTop - s.bottom) * 0.45f;
    const float tyreWidth = s.halfWidth * 0.24f;
    const float bodyHalfWidth = s.halfWidth - tyreWidth * 0.55f;
    const float bodyBottom = s.bottom + wheel * 0.5f;
    const float bodyHeight = s.bodyTop - bodyBottom;
    const float cabinHeight = s.roof - s.bodyTop;
    const float overlap = std::min(bodyHeight, cabinHeight) * 0.3f;
    const float thin = std::max(s.halfWidth * 0.03f, 0.004f);

    MeshBuilder builder;
    builder.SetColor({1, 1, 1}, 1.0f);
    builder.SetPose(c + glm::vec3(0, (bodyBottom + s.bodyTop) * 0.5f, 0))
        .AddRoundedBox({bodyHalfWidth * 2.0f, bodyHeight, s.halfLength * 2.0f}, bodyHeight * 0.35f, 3);
    const float cabinCentre = (s.bodyTop - overlap + s.roof) * 0.5f;
    const float cabinFull = cabinHeight + overlap;
    builder.SetPose(c + glm::vec3(0, cabinCentre, 0))
        .AddRoundedBox({s.roofHalfWidth * 2.0f, cabinFull, s.cabinHalfLength * 2.0f},
                       std::min(cabinFull, s.roofHalfWidth) * 0.3f, 3);

    // Windows stand a hair proud of the cabin, inside the hull's slope.
    const float windowHeight = cabinHeight * 0.6f;
    const float windowY = s.bodyTop + cabinHeight * 0.45f;
    builder.SetColor(kGlass, 0.0f);
    for (const float side : {-1.0f, 1.0f}) {
        builder.SetPose(c + glm::vec3(side * s.roofHalfWidth, windowY, 0))
            .AddBox({thin, windowHeight, s.cabinHalfLength * 1.6f});
        builder.SetPose(c + glm::vec3(0, windowY, side * s.cabinHalfLength))
            .AddBox({s.roofHalfWidth * 1.7f, windowHeight, thin});
    }

    const glm::quat sideways = EulerDegrees({0, 0, 90});
    const float wheelZ = s.halfLength - wheel * 1.3f;
    for (const float x : {-1.0f, 1.0f}) {
        for (const float z : {-1.0f, 1.0f}) {
            const glm::vec3 hubCentre =
                c + glm::vec3(x * (s.halfWidth - tyreWidth * 0.5f), s.bottom + wheel, z * wheelZ);
            builder.SetColor(kTyre, 0.0f).SetPose(hubCentre, sideways).AddCylinder(wheel, tyreWidth, wheel * 0.3f, 20);
            builder.SetColor(kHub, 0.0f)
                .SetPose(hubCentre + glm::vec3(x * tyreWidth * 0.45f, 0, 0), sideways)
                .AddCylinder(wheel * 0.5f, tyreWidth * 0.2f, 0.0f, 12);
        }
    }

    const float lightY = bodyBottom + bodyHeight * 0.6f;
    const glm::vec3 lampSize{bodyHalfWidth * 0.35f, bodyHeight * 0.25f, thin * 2.0f};
    for (const float x : {-1.0f, 1.0f}) {
        const float lampX = x * bodyHalfWidth * 0.6f;
        builder.SetColor(kHeadlight, 0.0f).SetPose(c + glm::vec3(lampX, lightY, s.halfLength - thin)).AddBox(lampSize);
        builder.SetColor(kTailLight, 0.0f).SetPose(c + glm::vec3(lampX, lightY, -s.halfLength + thin)).AddBox(lampSize);
    }
    builder.SetColor(kBumper, 0.0f);
    for (const float z : {-1.0f, 1.0f}) {
        builder.SetPose(c + glm::vec3(0, bodyBottom + bodyHeight * 0.15f, z * (s.halfLength - thin * 1.5f)))
            .AddRoundedBox({bodyHalfWidth * 2.02f, bodyHeight * 0.3f, thin * 4.0f}, thin, 2);
    }

    if (rainbow) {
        const float band = bodyHeight * 0.5f / static_cast<float>(kRainbow.size());
        for (std::size_t i = 0; i < kRainbow.size(); ++i) {
            builder.SetColor(kRainbow[i], 0.0f);
            const float y = bodyBottom + bodyHeight * 0.25f + band * (static_cast<float>(i) + 0.5f);
            for (const float side : {-1.0f, 1.0f}) {
                builder.SetPose(c + glm::vec3(side * bodyHalfWidth, y, 0)).AddBox({thin, band, s.halfLength * 1.5f});
            }
            const float roofBand = s.roofHalfWidth * 1.6f / static_cast<float>(kRainbow.size());
            builder
                .SetPose(c + glm::vec3(-s.roofHalfWidth * 0.8f + roofBand * (static_cast<float>(i) + 0.5f), s.roof, 0))
                .AddBox({roofBand, thin, s.cabinHalfLength * 1.5f});
        }
    }
    return builder.Build();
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
