/*
 * Keeps one GL texture per Texture2D id and refreshes it when the version differs from the one
 * last uploaded. Get also stamps the entry with the frame, which ReleaseUnusedFor compares with
 * the current one to drop idle textures.
 */
#include "platform/render/internal/GpuTextureCache.h"

#include "platform/render/Texture2D.h"

namespace {

void Upload(GLuint name, const Texture2D& texture) {
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are tightly packed. With the default alignment of 4, a coverage row 5 pixels wide would
    // be read as 8 bytes and the image would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool coverage = texture.format() == Texture2D::Format::Alpha8;
    glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, texture.width(), texture.height(), 0,
                 coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texture.pixels().data());
}

}  // namespace

GpuTextureCache::~GpuTextureCache() {
    for (const auto& [id, entry] : entries) glDeleteTextures(1, &entry.texture);
}

GLuint GpuTextureCache::Get(const Texture2D& texture, std::int64_t frame) {
    auto [found, isNew] = entries.try_emplace(texture.id());
    Entry& entry = found->second;
    if (isNew) {
        glGenTextures(1, &entry.texture);
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // A new entry starts at version 0, which the texture may have as well, so isNew forces the
    // first upload.
    if (isNew || entry.version != texture.version()) {
        Upload(entry.texture, texture);
        entry.version = texture.version();
    }
    entry.lastUsed = frame;
    return entry.texture;
}

void GpuTextureCache::ReleaseUnusedFor(std::int64_t frame, std::int64_t frames) {
    std::erase_if(entries, [&](const auto& item) {
        // With frames = 60, a texture last used in frame 40 stays in frame 100 and goes in frame
        // 101.
        if (frame - item.second.lastUsed <= frames) return false;
        glDeleteTextures(1, &item.second.texture);
        return true;
    });
}
