#pragma once

#include <cstdint>
#include <vector>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

class DrawList2D;
class GlProgram;
class GpuTextureCache;

/// Draws the interface's quads over the frame in order, one call per run of quads that share a texture
/// (solid quads join any run).
class OverlayPass {
public:
    OverlayPass();
    OverlayPass(const OverlayPass&) = delete;
    OverlayPass& operator=(const OverlayPass&) = delete;
    ~OverlayPass();

    /// Draws into the bound target of `screen` pixels; returns the number of draw calls made.
    int Draw(const DrawList2D& list, glm::ivec2 screen, const GlProgram& program, GpuTextureCache& textures,
             std::int64_t frame);

private:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec4 shape;  // position from the centre, half size
        glm::vec4 style;  // corner radius, outline width, texture kind
    };

    void GrowIndices(std::size_t quads);

    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint whiteTexture = 0;  // bound for solid runs so the sampler always has a texture
    std::size_t indexedQuads = 0;
    std::vector<Vertex> vertices;  // reused every frame
};
