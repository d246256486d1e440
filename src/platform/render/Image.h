#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/gtc/type_precision.hpp>

#include "platform/core/Result.h"

/// An RGBA8 picture with rows from top to bottom, as PNG files hold them: a screenshot, or one read back.
class Image {
public:
    Image() = default;
    Image(int width, int height, std::vector<std::uint8_t> rgba);

    static Result<Image> LoadPng(const std::filesystem::path& path);
    Status SavePng(const std::filesystem::path& path) const;

    int width() const { return imageWidth; }
    int height() const { return imageHeight; }
    const std::vector<std::uint8_t>& rgba() const { return pixels; }
    /// The pixel `x` from the left and `y` from the top, 0..255 per channel.
    glm::u8vec4 At(int x, int y) const;

private:
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<std::uint8_t> pixels;
};
