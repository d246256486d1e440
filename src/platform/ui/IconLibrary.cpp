/*
 * Icons are computed rather than loaded: each is a stack of signed-distance shapes with colours,
 * evaluated at every pixel centre and blended bottom to top into an RGBA buffer that becomes a
 * texture. Get drives the work: on the first request for a kind it calls Paint, which takes the
 * shapes from LayersOf, and the result stays in that kind's slot for later calls. Shapes are
 * described in icon units with y upwards, so they do not depend on the texture's resolution.
 */
#include "platform/ui/IconLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Texture2D.h"

namespace {

using Distance = std::function<float(glm::vec2)>;

/// One shape of an icon: a signed distance (negative inside, in icon units where the icon spans -1..1) and a
/// colour. Layers are painted in order, each over the ones before.
struct Layer {
    // Evaluated once per pixel for each layer, 128 x 128 = 16384 calls at the current icon size,
    // which is why the result is kept as a texture.
    Distance distance;
    glm::vec4 color;
};

float Circle(glm::vec2 p, glm::vec2 centre, float radius) { return glm::length(p - centre) - radius; }

// A rounded box whose `half` already includes the rounding, so `radius` must not exceed the
// smaller half extent. The first term measures outside the shrunken core, the second inside it.
// With half (0.12, 0.32) and radius 0.06, the point (0.12, 0) gives q = (0.06, -0.26), so 0.06 + 0
// - 0.06 = 0: exactly on the edge.
float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
    const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

/// A convex polygon with its corners listed counter-clockwise (exact inside, close enough outside for edges).
float Polygon(glm::vec2 p, std::initializer_list<glm::vec2> corners) {
    const std::vector<glm::vec2> points(corners);
    // Below any real distance, so the first edge replaces it.
    float distance = -1e9f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec2 a = points[i];
        const glm::vec2 b = points[(i + 1) % points.size()];
        // Two equal neighbouring corners would make a zero-length edge, which cannot be
        // normalised.
        const glm::vec2 edge = glm::normalize(b - a);
        // The edge turned a quarter clockwise. It points away from the shape only because the
        // corners run counter-clockwise; the opposite order would turn inside and outside around.
        const glm::vec2 outward(edge.y, -edge.x);
        // A point is inside only when it is behind every edge, so the largest of the edge
        // distances decides.
        distance = std::max(distance, glm::dot(p - a, outward));
    }
    return distance;
}

// The distance to the nearest point of the segment a-b, less the radius. The clamp on t gives the
// round ends; a and b must differ, or the division is by zero.
float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
    const glm::vec2 along = b - a;
    const float t = std::clamp(glm::dot(p - a, along) / glm::dot(along, along), 0.0f, 1.0f);
    return glm::length(p - a - along * t) - radius;
}

// Opaque colour from 0xRRGGBB: 0xFFC83D becomes (1.0, 0.784, 0.239, 1.0).
glm::vec4 Rgb(int hex) {
    return glm::vec4(static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(hex & 0xFF) / 255.0f, 1.0f);
}

// Returns the layers bottom first. Shapes are combined through their distances: min joins two, max
// keeps only their overlap, and abs(d) - w turns an outline into a band reaching w to either side.
std::vector<Layer> LayersOf(IconKind kind) {
    const glm::vec4 white(1.0f);
    switch (kind) {
        case IconKind::Coin:
            return {
                {[](glm::vec2 p) {
                     return Circle(p, {0, 0}, 0.96f);
                 },
                 Rgb(0xB87A14)},
                {[](glm::vec2 p) {
                     return Circle(p, {0, 0}, 0.84f);
                 },
                 Rgb(0xFFC83D)},
                {[](glm::vec2 p) {
                     // A ring from radius 0.54 to 0.66.
                     return std::abs(Circle(p, {0, 0}, 0.6f)) - 0.06f;
                 },
                 Rgb(0xE0A22A)},
                {[](glm::vec2 p) {
                     return Box(p, {0, 0}, {0.12f, 0.32f}, 0.06f);
                 },
                 Rgb(0xE0A22A)},
                {[](glm::vec2 p) {
                     return Circle(p, {-0.38f, 0.42f}, 0.14f);
                 },
                 Rgb(0xFFF2C0)},
            };
        case IconKind::Gem:
            return {
                {[](glm::vec2 p) {
                     return Polygon(p, {{0, -0.9f}, {0.9f, 0.25f}, {0.5f, 0.72f}, {-0.5f, 0.72f}, {-0.9f, 0.25f}});
                 },
                 Rgb(0x18B878)},
                {[](glm::vec2 p) {
                     // Shares its four corners with the outline below it, so it recolours exactly
                     // the part above y = 0.25.
                     return Polygon(p, {{-0.9f, 0.25f}, {0.9f, 0.25f}, {0.5f, 0.72f}, {-0.5f, 0.72f}});
                 },
                 Rgb(0x5CF0B4)},
                {[](glm::vec2 p) {
                     return Polygon(p, {{0, -0.9f}, {0.32f, 0.25f}, {-0.32f, 0.25f}});
                 },
                 Rgb(0x2ED896)},
            };
        case IconKind::Lock:
            return {
                {[](glm::vec2 p) {
                     // The -p.y term keeps only the half of the ring above y = 0. The body painted
                     // next reaches up to -0.35 + 0.5 = 0.15 and so hides the cut ends.
                     return std::max(std::abs(Circle(p, {0, 0.2f}, 0.42f)) - 0.12f, -p.y);
                 },
                 Rgb(0x8A94A6)},
                {[](glm::vec2 p) {
                     return Box(p, {0, -0.35f}, {0.66f, 0.5f}, 0.14f);
                 },
                 Rgb(0xF2B234)},
                {[](glm::vec2 p) {
                     return std::min(Circle(p, {0, -0.25f}, 0.14f), Box(p, {0, -0.5f}, {0.06f, 0.18f}, 0.03f));
                 },
                 Rgb(0x5A3A10)},
            };
        case IconKind::Gift:
            return {
                {[](glm::vec2 p) {
                     return Box(p, {0, -0.35f}, {0.7f, 0.52f}, 0.06f);
                 },
                 Rgb(0xE8424F)},
                {[](glm::vec2 p) {
                     return Box(p, {0, 0.28f}, {0.82f, 0.16f}, 0.06f);
                 },
                 Rgb(0xFF6470)},
                {[](glm::vec2 p) {
                     return Box(p, {0, -0.2f}, {0.13f, 0.68f}, 0.0f);
                 },
                 Rgb(0xFFD54A)},
                {[](glm::vec2 p) {
                     // The 0.07 is taken off after the min, so it thickens both loops. Each
                     // reaches 0.27 from its centre at x = -0.26 or 0.26, which makes them just
                     // meet in the middle.
                     return std::min(std::abs(Circle(p, {-0.26f, 0.62f}, 0.2f)),
                                     std::abs(Circle(p, {0.26f, 0.62f}, 0.2f))) -
                            0.07f;
                 },
                 Rgb(0xFFD54A)},
            };
        case IconKind::Circle:
            return {{[](glm::vec2 p) { return Circle(p, {0, 0}, 0.95f); }, white}};
        case IconKind::Play:
            return {{[](glm::vec2 p) { return Polygon(p, {{-0.45f, -0.7f}, {0.75f, 0.0f}, {-0.45f, 0.7f}}); }, white}};
        case IconKind::Cross:
            return {{[](glm::vec2 p) {
                         return std::min(Capsule(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.16f),
                                         Capsule(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.16f));
                     },
                     white}};
        case IconKind::Hand: {
            // The finger, the palm with the folded knuckles, and the thumb, as one shape; drawn twice, the first
            // time a little larger and dark, so the white hand has an outline over any background.
            const auto hand = [](glm::vec2 p) {
                const float finger = Capsule(p, {-0.08f, -0.1f}, {-0.08f, 0.68f}, 0.17f);
                const float palm = Box(p, {0.06f, -0.42f}, {0.38f, 0.34f}, 0.2f);
                const float knuckles = std::min({Circle(p, {0.22f, -0.06f}, 0.15f), Circle(p, {0.42f, -0.14f}, 0.14f),
                                                 Circle(p, {0.46f, -0.36f}, 0.13f)});
                const float thumb = Capsule(p, {-0.3f, -0.42f}, {-0.58f, -0.12f}, 0.14f);
                return std::min({finger, palm, knuckles, thumb});
            };
            // Taking 0.08 off a distance grows the shape by that much on every side, about 5
            // pixels at 128 pixels per icon.
            return {
                {[hand](glm::vec2 p) { return hand(p) - 0.08f; }, Rgb(0x1A1A40)},
                {hand, white},
                {[](glm::vec2 p) {
                     // Its top edge, at -0.78, lies above the lower end of the dark outline, so it
                     // has to come after the hand to cover it.
                     return Box(p, {0.06f, -0.88f}, {0.3f, 0.1f}, 0.04f);
                 },
                 Rgb(0x3C78E6)},
            };
        }
        case IconKind::Trophy:
            return {
                {[](glm::vec2 p) {
                     // Painted before the cup, which then covers the inner part of both handles.
                     return std::min(std::abs(Circle(p, {-0.5f, 0.38f}, 0.24f)),
                                     std::abs(Circle(p, {0.5f, 0.38f}, 0.24f))) -
                            0.07f;
                 },
                 Rgb(0xD8D8D8)},
                {[](glm::vec2 p) {
                     // The disc with its top sliced off at y = 0.74, the same height as the upper
                     // edge of the rim box that follows.
                     return std::max(Circle(p, {0, 0.28f}, 0.56f), p.y - 0.74f);
                 },
                 Rgb(0xEEEEEE)},
                {[](glm::vec2 p) {
                     return Box(p, {0, 0.68f}, {0.5f, 0.06f}, 0.03f);
                 },
                 Rgb(0xE6E6E6)},
                {[](glm::vec2 p) {
                     return Box(p, {0, -0.4f}, {0.1f, 0.18f}, 0.02f);
                 },
                 Rgb(0xD0D0D0)},
                {[](glm::vec2 p) {
                     return Box(p, {0, -0.64f}, {0.36f, 0.1f}, 0.05f);
                 },
                 Rgb(0xBDBDBD)},
                {[](glm::vec2 p) {
                     return Box(p, {0, -0.83f}, {0.5f, 0.1f}, 0.04f);
                 },
                 Rgb(0x9E9E9E)},
                {[](glm::vec2 p) {
                     return Circle(p, {-0.2f, 0.42f}, 0.1f);
                 },
                 Rgb(0xFFFFFF)},
            };
        case IconKind::None:
            break;
    }
    return {};
}

std::unique_ptr<Texture2D> Paint(IconKind kind) {
    constexpr int size = IconLibrary::iconSize;
    // Width of one pixel in icon units: 2 / 128 = 0.015625.
    constexpr float pixel = 2.0f / static_cast<float>(size);
    const std::vector<Layer> layers = LayersOf(kind);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Rows run bottom to top, so y grows upwards like the icon's own frame.
            const glm::vec2 p(-1.0f + (static_cast<float>(x) + 0.5f) * pixel,
                              -1.0f + (static_cast<float>(y) + 0.5f) * pixel);
            glm::vec4 out(0.0f);
            for (const Layer& layer : layers) {
                // Turns distance into coverage over a one-pixel ramp: half a pixel inside gives 1,
                // on the edge 0.5, half a pixel outside 0. This is what smooths the edges.
                const float coverage = std::clamp(0.5f - layer.distance(p) / pixel, 0.0f, 1.0f) * layer.color.a;
                const float alpha = coverage + out.a * (1.0f - coverage);
                // Nothing painted here yet, and the division below needs a non-zero alpha.
                if (alpha <= 0.0f) continue;
                // "Over" blending for straight alpha: colours are weighted by their coverage, then
                // divided by the combined alpha. Coverage 0.5 over alpha 0.5 gives alpha 0.75,
                // with the new colour counting for two thirds.
                const glm::vec3 mixed =
                    (glm::vec3(layer.color) * coverage + glm::vec3(out) * out.a * (1.0f - coverage)) / alpha;
                out = glm::vec4(mixed, alpha);
            }
            std::uint8_t* target = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            for (int channel = 0; channel < 4; ++channel) {
                target[channel] = static_cast<std::uint8_t>(std::lround(std::clamp(out[channel], 0.0f, 1.0f) * 255.0f));
            }
        }
    }
    auto texture = std::make_unique<Texture2D>(size, size, Texture2D::Format::Rgba8);
    texture->Write(0, 0, size, size, rgba.data());
    return texture;
}

}  // namespace

IconLibrary::IconLibrary() = default;

// Defined here, where Texture2D is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
IconLibrary::~IconLibrary() = default;

// The library keeps ownership, so the pointer must not outlive it.
const Texture2D* IconLibrary::Get(IconKind kind) {
    if (kind == IconKind::None) return nullptr;
    // The enum value is the index, so a kind added to IconKind also needs the array in the header
    // to grow.
    auto& slot = textures[static_cast<std::size_t>(kind)];
    if (!slot) slot = Paint(kind);
    return slot.get();
}
