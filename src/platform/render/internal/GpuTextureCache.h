#pragma once

#include <cstdint>
#include <unordered_map>

#include <epoxy/gl.h>

class Texture2D;

/// GPU copies of the interface's textures: uploaded on first use and after every change, freed when a texture
/// has gone unused for a while (the renderer cannot see a Texture2D's end, only that nobody draws it).
class GpuTextureCache {
public:
    GpuTextureCache() = default;
    GpuTextureCache(const GpuTextureCache&) = delete;
    GpuTextureCache& operator=(const GpuTextureCache&) = delete;
    ~GpuTextureCache();

    /// The up-to-date GL texture for `texture`, marked as used in `frame`.
    GLuint Get(const Texture2D& texture, std::int64_t frame);
    /// Frees textures unused for more than `frames` frames.
    void ReleaseUnusedFor(std::int64_t frame, std::int64_t frames);

private:
    struct Entry {
        GLuint texture = 0;
        std::uint32_t version = 0;
        std::int64_t lastUsed = 0;
    };

    std::unordered_map<std::uint64_t, Entry> entries;
};
