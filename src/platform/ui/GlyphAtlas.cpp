/*
 * Packs rasterized glyphs into one square alpha texture and remembers where each went. Find
 * returns a known glyph directly; otherwise it rasterizes, places the bitmap on the current shelf,
 * a row filled left to right, and opens a new shelf above when the row is full. When no height is
 * left, everything is cleared and packing restarts.
 */
#include "platform/ui/GlyphAtlas.h"

#include <algorithm>
#include <vector>

#include "platform/render/Texture2D.h"
#include "platform/ui/Font.h"

namespace {

constexpr int padding = 1;  // keeps bilinear sampling from bleeding in a neighbour

// The size fills the high 32 bits and the character the low 32, so they cannot overlap: 'A' (65)
// at 32 pixels gives 0x2000000041.
std::uint64_t Key(char32_t codepoint, int pixelSize) {
    return (static_cast<std::uint64_t>(pixelSize) << 32) | static_cast<std::uint64_t>(codepoint);
}

}  // namespace

GlyphAtlas::GlyphAtlas(int size) : atlas(std::make_unique<Texture2D>(size, size, Texture2D::Format::Alpha8)) {}

GlyphAtlas::~GlyphAtlas() = default;

const AtlasGlyph& GlyphAtlas::Find(const Font& font, char32_t codepoint, int pixelSize) {
    const std::uint64_t key = Key(codepoint, pixelSize);
    if (const auto found = glyphs.find(key); found != glyphs.end()) return found->second;

    const GlyphBitmap bitmap = font.Rasterize(codepoint, pixelSize);
    const int side = atlas->width();
    // A glyph larger than the atlas is cropped to its left columns and top rows, so it fits on an
    // empty shelf.
    const int width = std::min(bitmap.width, side - 2 * padding);
    const int height = std::min(bitmap.height, side - 2 * padding);
    // With a side of 256, shelfX at 240 and a width of 20 need 261, so a new shelf starts above
    // the tallest glyph of this one.
    if (shelfX + width + padding > side) {
        shelfX = 0;
        shelfY += shelfHeight + padding;
        shelfHeight = 0;
    }
    if (shelfY + height + padding > side) Clear();

    AtlasGlyph glyph;
    glyph.width = width;
    glyph.height = height;
    glyph.left = bitmap.left;
    glyph.top = bitmap.top;
    glyph.pixelSize = pixelSize;
    // A blank glyph such as a space takes no room but is still stored, so it is not rasterized
    // again.
    if (width > 0 && height > 0) {
        // The bitmap's rows run top to bottom and the texture's bottom to top.
        std::vector<std::uint8_t> flipped(static_cast<std::size_t>(width) * height);
        for (int row = 0; row < height; ++row) {
            std::copy_n(bitmap.coverage.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width, width,
                        flipped.begin() + static_cast<std::ptrdiff_t>(height - 1 - row) * width);
        }
        const int x = shelfX + padding;
        const int y = shelfY + padding;
        atlas->Write(x, y, width, height, flipped.data());
        const auto fside = static_cast<float>(side);
        glyph.uvMin = glm::vec2(static_cast<float>(x), static_cast<float>(y)) / fside;
        glyph.uvMax = glm::vec2(static_cast<float>(x + width), static_cast<float>(y + height)) / fside;
        shelfX += width + padding;
        shelfHeight = std::max(shelfHeight, height);
    }
    return glyphs.emplace(key, glyph).first->second;
}

// Entries and pixels go together, since a kept entry would point at blank or reused texels.
// References returned by Find end here.
void GlyphAtlas::Clear() {
    glyphs.clear();
    atlas->Fill(0, 0, 0, 0);
    shelfX = 0;
    shelfY = 0;
    shelfHeight = 0;
}
