/*
 * Moves RGBA8 pictures between PNG files and one tightly packed byte vector, reporting file
 * failures as results and asserting on bad sizes or coordinates.
 */
#include "platform/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/core/Assert.h"

Image::Image(int width, int height, std::vector<std::uint8_t> rgba)
    : imageWidth(width), imageHeight(height), pixels(std::move(rgba)) {
    LB_ASSERT(pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

Result<Image> Image::LoadPng(const std::filesystem::path& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 makes stb_image expand every file to RGBA; `channels` receives the file's own
    // count.
    stbi_uc* loaded = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!loaded) return Fail(1, "cannot read image " + path.string() + ": " + stbi_failure_reason());
    // The pixels are copied because stb_image's buffer must be released with stbi_image_free.
    std::vector<std::uint8_t> rgba(loaded, loaded + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(loaded);
    return Image(width, height, std::move(rgba));
}

Status Image::SavePng(const std::filesystem::path& path) const {
    if (imageWidth <= 0 || imageHeight <= 0) return Fail(1, "no picture to save as " + path.string());
    // The last argument is the row stride in bytes, with no padding between rows.
    if (stbi_write_png(path.c_str(), imageWidth, imageHeight, 4, pixels.data(), imageWidth * 4) == 0) {
        return Fail(2, "cannot write " + path.string());
    }
    return {};
}

glm::u8vec4 Image::At(int x, int y) const {
    LB_ASSERT(x >= 0 && y >= 0 && x < imageWidth && y < imageHeight);
    // In an image 3 wide, pixel (1, 2) starts at byte (2 * 3 + 1) * 4 = 28.
    const std::size_t offset = (static_cast<std::size_t>(y) * imageWidth + x) * 4;
    return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}
