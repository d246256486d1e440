#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Result.h"

/// A glyph drawn at one pixel size: coverage rows from top to bottom, placed by its bearing from the pen.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;  ///< pixels from the pen to the bitmap's left edge
    int top = 0;   ///< pixels from the baseline up to the bitmap's top row
    std::vector<std::uint8_t> coverage;
};

/// A TrueType face read with FreeType. Metrics are for a font size in any unit (the canvas's, for layout): they
/// scale linearly and carry no hinting, so a layout does not depend on the screen's size.
class Font {
public:
    /// Reads the face; fails with a message when the file is missing or is not a font.
    static Result<std::unique_ptr<Font>> Load(const std::filesystem::path& path);
    Font(const Font&) = delete;
    ~Font();

    float Advance(char32_t codepoint, float size) const;
    float Kerning(char32_t left, char32_t right, float size) const;
    /// Height above the baseline, positive.
    float ascender(float size) const;
    /// Depth below the baseline, negative.
    float descender(float size) const;
    /// Baseline to baseline.
    float lineHeight(float size) const;

    /// Rasterizes at `pixelSize` pixels per em (a missing character draws the font's missing-glyph box).
    GlyphBitmap Rasterize(char32_t codepoint, int pixelSize) const;

private:
    struct Face;
    explicit Font(std::unique_ptr<Face> face);

    std::unique_ptr<Face> face;
    mutable std::unordered_map<char32_t, int> advances;  // in font units
};
