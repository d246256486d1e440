#pragma once

#include <cstdint>
#include <vector>

/// Pixels in the CPU's memory that the interface draws with (a glyph atlas, a procedural icon). The renderer
/// uploads it on first use and again after each change, so it can be built and edited without a window.
/// Rows run bottom to top, like the screen's y.
class Texture2D {
public:
    enum class Format {
        Rgba8,   ///< 4 bytes a pixel, straight alpha
        Alpha8,  ///< 1 byte a pixel: coverage, drawn in the quad's colour (glyphs)
    };

    Texture2D(int width, int height, Format format);
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int width() const { return pixelWidth; }
    int height() const { return pixelHeight; }
    Format format() const { return pixelFormat; }
    int bytesPerPixel() const { return pixelFormat == Format::Rgba8 ? 4 : 1; }
    const std::vector<std::uint8_t>& pixels() const { return data; }
    /// Unique for the process's lifetime.
    std::uint64_t id() const { return textureId; }
    /// Grows with every change; the renderer re-uploads when it differs from what it has.
    std::uint32_t version() const { return changeCount; }

    /// Copies a block of `width`×`height` pixels (tightly packed, the texture's format) to (x, y); the block
    /// must lie inside the texture.
    void Write(int x, int y, int width, int height, const std::uint8_t* source);
    /// Every pixel to one value: an RGBA colour, or for Alpha8 the first byte.
    void Fill(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

private:
    int pixelWidth;
    int pixelHeight;
    Format pixelFormat;
    std::vector<std::uint8_t> data;
    std::uint64_t textureId;
    std::uint32_t changeCount = 1;
};
