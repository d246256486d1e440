#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <glm/vec2.hpp>

class Font;
class Texture2D;

/// Where a rasterized glyph sits in the atlas, and how to place it from the pen, in pixels.
struct AtlasGlyph {
    glm::vec2 uvMin{0.0f};  ///< bottom-left
    glm::vec2 uvMax{0.0f};  ///< top-right
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int pixelSize = 0;
};

/// Glyphs rasterized once per pixel size into one coverage texture, packed in shelves. When the texture is full
/// it starts over empty (the next frame re-adds what it draws).
class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 2048);
    ~GlyphAtlas();

    /// The glyph at this size, rasterized now if it is new.
    const AtlasGlyph& Find(const Font& font, char32_t codepoint, int pixelSize);
    const Texture2D& texture() const { return *atlas; }
    std::size_t glyphCount() const { return glyphs.size(); }

private:
    void Clear();

    std::unique_ptr<Texture2D> atlas;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs;
    int shelfX = 0;
    int shelfY = 0;
    int shelfHeight = 0;
};
