#include "platform/render/MeshPortrait.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"
#include "platform/render/internal/ColorSpace.h"

namespace {

// The studio: a warm key light from above, in front and to the left, and the scene's cool fill.
const glm::vec3 kTowardsLight = glm::normalize(glm::vec3(-0.45f, 0.75f, 0.55f));
const glm::vec3 kLightColor = SrgbToLinear({1.0f, 0.92f, 0.8f}) * 1.6f;
const glm::vec3 kAmbientSky = SrgbToLinear({0.5f, 0.54f, 0.72f});
const glm::vec3 kAmbientGround = SrgbToLinear({0.16f, 0.13f, 0.2f});
constexpr glm::vec3 kTowardsViewer{0.0f, 0.0f, 1.0f};

struct SurfacePoint {
    glm::vec3 normal;
    glm::vec3 albedo;  // linear
};

// A filmic curve, so highlights on gold roll off instead of clipping to flat yellow.
glm::vec3 Tonemap(glm::vec3 c) {
    return glm::clamp((c * (2.51f * c + 0.03f)) / (c * (2.43f * c + 0.59f) + 0.14f), 0.0f, 1.0f);
}

// The lit shader's answer to one light and a hemisphere fill, with its studio reflection for metals, so a gold
// toy in the cabinet shines like the gold toy on the playfield. Returns sRGB.
glm::vec3 Shade(const SurfacePoint& point, const Material& material, glm::vec3 emission) {
    glm::vec3 n = glm::normalize(point.normal);
    if (glm::dot(n, kTowardsViewer) < 0.0f) n = -n;
    const glm::vec3 v = kTowardsViewer;
    const glm::vec3 l = kTowardsLight;
    const float metallic = material.metallic;
    const float smoothness = material.smoothness;
    const float ndl = std::max(glm::dot(n, l), 0.0f);
    const float ndv = std::max(glm::dot(n, v), 0.0f);

    const glm::vec3 diffuseColor = point.albedo * (1.0f - metallic);
    const glm::vec3 f0 = glm::mix(glm::vec3(0.04f), point.albedo, metallic);
    const glm::vec3 fresnel = f0 + (glm::vec3(1.0f) - f0) * std::pow(1.0f - ndv, 5.0f) * (0.25f + 0.75f * smoothness);
    const float shininess = std::exp2(10.0f * smoothness + 1.0f);
    const float highlight =
        std::pow(std::max(glm::dot(n, glm::normalize(l + v)), 0.0f), shininess) * (shininess + 8.0f) / 25.13f;
    const glm::vec3 direct = (diffuseColor + f0 * highlight) * kLightColor * ndl;

    const glm::vec3 ambient = diffuseColor * glm::mix(kAmbientGround, kAmbientSky, n.y * 0.5f + 0.5f);
    const glm::vec3 r = glm::reflect(-v, n);
    const float band = std::exp(-(r.y - 0.35f) * (r.y - 0.35f) * 6.0f);
    const glm::vec3 floorLight = glm::mix(kAmbientGround, kAmbientSky, 0.4f) + glm::vec3(0.15f);
    const glm::vec3 studio = glm::mix(floorLight, glm::vec3(0.25f) + kAmbientSky + glm::vec3(1.6f) * band,
                                      glm::smoothstep(-0.2f, 0.15f, r.y));
    const glm::vec3 glint =
        kLightColor * std::pow(std::max(glm::dot(r, l), 0.0f), 4.0f + 28.0f * smoothness) * (0.3f + 0.7f * smoothness);
    const glm::vec3 reflection = fresnel * (studio + glint) * (0.3f + 0.7f * smoothness);

    return glm::pow(Tonemap(ambient + direct + reflection + emission), glm::vec3(1.0f / 2.2f));
}

// One corner after the turn: x right and y up in samples, z towards the viewer in mesh units.
struct Projected {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec3 albedo;
};

// Samples of the supersampled picture: the nearest surface seen in each. Lit only once the nearest is known, so
// hidden surfaces cost no lighting.
struct SampleBuffer {
    int width;
    int height;
    std::vector<float> depth;
    std::vector<SurfacePoint> surface;
    std::vector<std::uint8_t> covered;

    SampleBuffer(int w, int h)
        : width(w),
          height(h),
          depth(static_cast<std::size_t>(w * h), -1e30f),
          surface(static_cast<std::size_t>(w * h)),
          covered(static_cast<std::size_t>(w * h), 0) {}
};

float Edge(glm::vec2 a, glm::vec2 b, glm::vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

void RasterizeTriangle(SampleBuffer& samples, const std::array<const Projected*, 3>& corner) {
    // Every part is a closed solid whose normals point out, so a face turned away is hidden by one turned near.
    if (glm::dot(corner[0]->normal + corner[1]->normal + corner[2]->normal, kTowardsViewer) < 0.0f) return;
    const glm::vec2 a(corner[0]->position), b(corner[1]->position), c(corner[2]->position);
    const float area = Edge(a, b, c);
    if (std::abs(area) < 1e-12f) return;
    const float inverseArea = 1.0f / area;
    const int xMin = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int xMax = std::min(samples.width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int yMin = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int yMax = std::min(samples.height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    // The barycentric weights change by a fixed step from one sample to the next along a row.
    const glm::vec2 stepX{(b.y - c.y) * inverseArea, (c.y - a.y) * inverseArea};
    for (int y = yMin; y <= yMax; ++y) {
        const glm::vec2 first(static_cast<float>(xMin) + 0.5f, static_cast<float>(y) + 0.5f);
        float w0 = Edge(b, c, first) * inverseArea;
        float w1 = Edge(c, a, first) * inverseArea;
        for (int x = xMin; x <= xMax; ++x, w0 += stepX.x, w1 += stepX.y) {
            const float w2 = 1.0f - w0 - w1;
            // Either winding: the mirror and the turn may have flipped it.
            if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
            const float z = w0 * corner[0]->position.z + w1 * corner[1]->position.z + w2 * corner[2]->position.z;
            const std::size_t index = static_cast<std::size_t>(y * samples.width + x);
            if (z <= samples.depth[index]) continue;
            samples.depth[index] = z;
            samples.covered[index] = 1;
            samples.surface[index] = {w0 * corner[0]->normal + w1 * corner[1]->normal + w2 * corner[2]->normal,
                                      w0 * corner[0]->albedo + w1 * corner[1]->albedo + w2 * corner[2]->albedo};
        }
    }
}

std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::unique_ptr<Texture2D> MeshPortrait::Render(const Mesh& mesh, const Material& material, const PortraitView& view) {
    const glm::ivec2 size = glm::max(view.size, glm::ivec2(1));
    const int supersample = std::max(view.supersample, 1);
    auto picture = std::make_unique<Texture2D>(size.x, size.y, Texture2D::Format::Rgba8);
    picture->Fill(0, 0, 0, 0);
    if (mesh.vertices().empty()) return picture;

    const glm::vec3 tint = SrgbToLinear(glm::vec3(material.color));
    const glm::vec3 emission = SrgbToLinear(material.emission) * material.emissionStrength;
    std::vector<Projected> corners;
    corners.reserve(mesh.vertices().size());
    glm::vec2 low{1e30f}, high{-1e30f};
    // The camera's right is the world's -x: mirrored, so the picture shows the subject as the game shows it.
    const glm::vec3 mirror{-1.0f, 1.0f, 1.0f};
    for (const MeshVertex& vertex : mesh.vertices()) {
        const glm::vec3 position = view.turn * vertex.position * mirror;
        low = glm::min(low, glm::vec2(position));
        high = glm::max(high, glm::vec2(position));
        const glm::vec3 albedo = glm::vec3(vertex.color) * glm::mix(glm::vec3(1.0f), tint, vertex.color.a);
        corners.push_back({position, view.turn * vertex.normal * mirror, albedo});
    }
    const glm::vec2 samplesSize = glm::vec2(size * supersample);
    const glm::vec2 room = samplesSize * (1.0f - 2.0f * std::clamp(view.margin, 0.0f, 0.45f));
    const glm::vec2 extent = glm::max(high - low, glm::vec2(1e-6f));
    const float scale = std::min(room.x / extent.x, room.y / extent.y);
    const glm::vec2 offset = samplesSize * 0.5f - (low + high) * 0.5f * scale;
    for (Projected& corner : corners) {
        corner.position = glm::vec3(glm::vec2(corner.position) * scale + offset, corner.position.z);
    }

    SampleBuffer samples(size.x * supersample, size.y * supersample);
    const std::vector<std::uint32_t>& indices = mesh.indices();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        RasterizeTriangle(samples, {&corners[indices[i]], &corners[indices[i + 1]], &corners[indices[i + 2]]});
    }

    // Each pixel is lit once, as the mean of the surfaces its samples saw (so an edge between paint and glass
    // blends), and opaque by the share of samples that saw the subject.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.x * size.y) * 4, 0);
    const float perPixel = static_cast<float>(supersample * supersample);
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            SurfacePoint mean{glm::vec3(0.0f), glm::vec3(0.0f)};
            int seen = 0;
            for (int sy = 0; sy < supersample; ++sy) {
                for (int sx = 0; sx < supersample; ++sx) {
                    const std::size_t index =
                        static_cast<std::size_t>((y * supersample + sy) * samples.width + x * supersample + sx);
                    if (!samples.covered[index]) continue;
                    mean.normal += glm::normalize(samples.surface[index].normal);
                    mean.albedo += samples.surface[index].albedo;
                    ++seen;
                }
            }
            if (seen == 0) continue;
            mean.albedo /= static_cast<float>(seen);
            if (glm::dot(mean.normal, mean.normal) < 1e-12f) mean.normal = kTowardsViewer;
            const glm::vec3 color = Shade(mean, material, emission);
            std::uint8_t* pixel = &pixels[static_cast<std::size_t>(y * size.x + x) * 4];
            pixel[0] = ToByte(color.r);
            pixel[1] = ToByte(color.g);
            pixel[2] = ToByte(color.b);
            pixel[3] = ToByte(static_cast<float>(seen) / perPixel);
        }
    }
    picture->Write(0, 0, size.x, size.y, pixels.data());
    return picture;
}
