#pragma once

#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

class Texture2D;

/// One quad of the interface pass, in screen pixels (origin bottom-left, y up, as Input reports).
struct Quad2D {
    /// Bottom-left, bottom-right, top-right, top-left of the quad's own frame (rotated quads are fine).
    std::array<glm::vec2, 4> corners{};
    /// Texture coordinates at the bottom-left and top-right corners, 0..1, y up like the texture's rows.
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{1.0f};
    glm::vec4 color{1.0f};                ///< sRGB with straight alpha; multiplies the texture
    const Texture2D* texture = nullptr;  ///< null: solid colour; must live until the frame is drawn
    float cornerRadius = 0.0f;           ///< pixels; rounds the quad's corners (half the short side: a pill)
    float outlineWidth = 0.0f;           ///< pixels; above 0 draws only a rim this wide inside the edge

    /// An axis-aligned quad from `min` to `max`, solid `color`.
    static Quad2D Rect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
    /// A quad of `size` centred on `centre`, turned by `radians` counter-clockwise.
    static Quad2D Rotated(glm::vec2 centre, glm::vec2 size, float radians, glm::vec4 color);
};

/// What the interface draws this frame over the 3D scene, in order (later quads cover earlier ones). The renderer
/// draws it in as few calls as textures allow: solid quads never break a batch.
class DrawList2D {
public:
    void Add(const Quad2D& quad) { quadList.push_back(quad); }
    void Clear() { quadList.clear(); }
    const std::vector<Quad2D>& quads() const { return quadList; }

private:
    std::vector<Quad2D> quadList;
};

/// Something that paints over the scene every frame (the interface canvas, an advert card). The renderer calls
/// its painters in the order they were added, after the 3D pass.
class OverlayPainter {
public:
    virtual ~OverlayPainter() = default;
    virtual void PaintOverlay(DrawList2D& list) = 0;
};
