/*
 * Keeps pixels in one tightly packed array and raises the change count after each edit, which is
 * how a holder of an uploaded copy learns that it is stale.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Assert.h"

namespace {
// Ids are not reused, so a cache keyed by id cannot take a new texture for a destroyed one.
std::uint64_t nextTextureId = 1;
}

Texture2D::Texture2D(int width, int height, Format format)
    : pixelWidth(width), pixelHeight(height), pixelFormat(format), textureId(nextTextureId++) {
    LB_ASSERT(width > 0 && height > 0);
    data.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerPixel(), 0);
}

void Texture2D::Write(int x, int y, int width, int height, const std::uint8_t* source) {
    LB_ASSERT(x >= 0 && y >= 0 && width >= 0 && height >= 0);
    LB_ASSERT(x + width <= pixelWidth && y + height <= pixelHeight);
    const auto rowBytes = static_cast<std::size_t>(width) * bytesPerPixel();
    for (int row = 0; row < height; ++row) {
        // In a 10-pixel-wide Rgba8 texture, row 2 of a block at (2, 1) starts at (3 * 10 + 2) * 4
        // = 128.
        const std::size_t offset = (static_cast<std::size_t>(y + row) * pixelWidth + x) * bytesPerPixel();
        std::memcpy(data.data() + offset, source + row * rowBytes, rowBytes);
    }
    // Counts even when the block is empty.
    ++changeCount;
}

void Texture2D::Fill(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (pixelFormat == Format::Alpha8) {
        std::fill(data.begin(), data.end(), r);
    } else {
        for (std::size_t i = 0; i < data.size(); i += 4) {
            data[i] = r;
            data[i + 1] = g;
            data[i + 2] = b;
            data[i + 3] = a;
        }
    }
    ++changeCount;
}
