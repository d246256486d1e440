/*
 * Turns a string into textured quads. The string becomes runs, either parsed from mark-up or as
 * one plain run, and TextLayout places their characters in the element's rectangle. Painting then
 * fetches a bitmap for each placed glyph from the shared atlas and maps its corners to the screen.
 * The layout is computed afresh on each paint, so changes to the public fields need no
 * notification.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiResources.h"

TextLayoutResult Text::Layout(const Font& font) const {
    const RectTransform* element = gameObject().GetComponent<RectTransform>();
    // Without a RectTransform the box is empty and sits at the origin.
    const UiRect box = element ? element->rect() : UiRect{};
    const std::vector<TextRun> runs =
        richText ? RichText::Parse(text, color, fontSize) : std::vector<TextRun>{TextRun{text, color, fontSize}};
    return TextLayout::Layout(runs, font, box, alignment, wrap, lineSpacing);
}

void Text::Paint(DrawList2D& list, const UiPaintContext& context) const {
    if (!context.resources || !context.resources->font() || text.empty()) return;
    const Font& font = *context.resources->font();
    GlyphAtlas& atlas = context.resources->glyphs();
    const TextLayoutResult layout = Layout(font);
    const auto toScreen = [&](glm::vec2 point) { return glm::vec2(context.toScreen * glm::vec3(point, 1.0f)); };

    const auto paintPass = [&](glm::vec2 offset, const glm::vec4* flatColor) {
        for (const PlacedGlyph& glyph : layout.glyphs) {
            // Glyphs are rasterised at their on-screen size: 36 units at 1.5 pixels per unit gives
            // 54 pixels.
            const int pixelSize = std::clamp(static_cast<int>(std::lround(glyph.size * context.pixelsPerUnit)), 1, 512);
            const AtlasGlyph& placed = atlas.Find(font, glyph.codepoint, pixelSize);
            if (placed.width == 0 || placed.height == 0) continue;
            // Dividing by the rounded size keeps the glyph at its exact canvas size: 36 / 54 is
            // 0.667 units per bitmap pixel.
            const float unitsPerPixel = glyph.size / static_cast<float>(pixelSize);
            const glm::vec2 low =
                glyph.pen + offset +
                glm::vec2(static_cast<float>(placed.left), static_cast<float>(placed.top - placed.height)) *
                    unitsPerPixel;
            const glm::vec2 high =
                low + glm::vec2(static_cast<float>(placed.width), static_cast<float>(placed.height)) * unitsPerPixel;
            Quad2D quad;
            quad.corners = {toScreen(low), toScreen({high.x, low.y}), toScreen(high), toScreen({low.x, high.y})};
            quad.uvMin = placed.uvMin;
            quad.uvMax = placed.uvMax;
            quad.texture = &atlas.texture();
            // The shadow's alpha is multiplied by the glyph's, so translucent text casts a fainter
            // shadow.
            glm::vec4 tint = flatColor ? glm::vec4(glm::vec3(*flatColor), flatColor->a * glyph.color.a) : glyph.color;
            quad.color = DrawColor(tint, context);
            list.Add(quad);
        }
    };
    // The shadow quads are added first so that the text covers them.
    if (shadowColor.a > 0.0f) paintPass(shadowOffset, &shadowColor);
    paintPass(glm::vec2(0.0f), nullptr);
}
