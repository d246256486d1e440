/*
 * Turns a list of 2D quads into one vertex stream and draws it in list order with as few texture
 * changes as that order allows. Draw expands each quad to four vertices, makes sure the index
 * buffer reaches far enough, sets the blending state, then walks the quads and issues a call
 * whenever the texture changes. Vertices are sent again on each call, while the indices are kept,
 * since their pattern depends only on the number of quads.
 */
#include "platform/render/internal/OverlayPass.h"

#include <cstddef>

#include <glm/geometric.hpp>

#include "platform/render/DrawList2D.h"
#include "platform/render/Texture2D.h"
#include "platform/render/internal/GlProgram.h"
#include "platform/render/internal/GpuTextureCache.h"

namespace {

const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// The fragment shader tests this value against 0.5 and 1.5, so the numbers here and there must
// agree.
float TextureKind(const Texture2D* texture) {
    if (!texture) return 0.0f;
    return texture->format() == Texture2D::Format::Alpha8 ? 2.0f : 1.0f;
}

}  // namespace

OverlayPass::OverlayPass() {
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // The order of both arrays gives the attribute locations 0 to 4 that the overlay vertex shader
    // declares.
    const std::size_t offsets[] = {offsetof(Vertex, position), offsetof(Vertex, uv), offsetof(Vertex, color),
                                   offsetof(Vertex, shape), offsetof(Vertex, style)};
    const GLint sizes[] = {2, 2, 4, 4, 4};
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, Offset(offsets[i]));
    }
    glBindVertexArray(0);
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

OverlayPass::~OverlayPass() {
    glDeleteTextures(1, &whiteTexture);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
}

// Needs the vertex array bound, because the index buffer binding is stored in it. Growing at least
// doubles the capacity, so a slowly growing list rarely rebuilds: from 100 quads, a request for
// 120 makes room for 200.
void OverlayPass::GrowIndices(std::size_t quads) {
    if (quads <= indexedQuads) return;
    indexedQuads = std::max(quads, indexedQuads * 2);
    std::vector<std::uint32_t> indices;
    indices.reserve(indexedQuads * 6);
    for (std::uint32_t quad = 0; quad < indexedQuads; ++quad) {
        const std::uint32_t first = quad * 4;
        // Two triangles that share the diagonal from corner 0 to corner 2; quad 1 gets 4, 5, 6 and
        // 4, 6, 7.
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
}

int OverlayPass::Draw(const DrawList2D& list, glm::ivec2 screen, const GlProgram& program,
                      GpuTextureCache& textures, std::int64_t frame) {
    const std::vector<Quad2D>& quads = list.quads();
    if (quads.empty()) return 0;
    vertices.clear();
    for (const Quad2D& quad : quads) {
        // Sizes come from the edge lengths, so a rotated quad still gets upright local coordinates
        // for its rounding. A quad of 100 by 40 has half (50, 20), and its corner 0 sits at (-50,
        // -20).
        const glm::vec2 half{glm::distance(quad.corners[0], quad.corners[1]) * 0.5f,
                             glm::distance(quad.corners[0], quad.corners[3]) * 0.5f};
        const glm::vec2 local[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
        const glm::vec2 uv[4] = {quad.uvMin, {quad.uvMax.x, quad.uvMin.y}, quad.uvMax, {quad.uvMin.x, quad.uvMax.y}};
        const glm::vec4 style{quad.cornerRadius, quad.outlineWidth, TextureKind(quad.texture), 0.0f};
        for (int i = 0; i < 4; ++i) {
            vertices.push_back({quad.corners[i], uv[i], quad.color, glm::vec4(local[i], half), style});
        }
    }
    glBindVertexArray(vertexArray);
    GrowIndices(quads.size());
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);

    glUseProgram(program.id());
    glUniform2f(program.Uniform("uScreenSize"), static_cast<float>(screen.x), static_cast<float>(screen.y));
    glUniform1i(program.Uniform("uTexture"), 0);
    // Get binds and may upload on the active unit, so unit 0, which uTexture reads, is selected
    // before any flush.
    glActiveTexture(GL_TEXTURE0);
    // Without the depth test, later quads cover earlier ones. This and culling are still off on
    // return; blending is not.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that it adds up as coverage: 0.5 over 0.5 gives 0.75, where
    // the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    int drawCalls = 0;
    std::size_t runStart = 0;
    const Texture2D* runTexture = nullptr;
    // Draws quads from runStart up to but not including end. Each takes six 4-byte indices, so a
    // run starting at quad 3 begins at byte 72.
    const auto flush = [&](std::size_t end) {
        if (end == runStart) return;
        glBindTexture(GL_TEXTURE_2D, runTexture ? textures.Get(*runTexture, frame) : whiteTexture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - runStart) * 6), GL_UNSIGNED_INT,
                       Offset(runStart * 6 * sizeof(std::uint32_t)));
        ++drawCalls;
        runStart = end;
    };
    // A solid quad never ends a run, and leading ones wait for the first texture. The list solid,
    // A, solid, B makes two calls: the first three quads with A bound, then B.
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const Texture2D* texture = quads[i].texture;
        if (!texture) continue;
        if (runTexture && texture != runTexture) flush(i);
        runTexture = texture;
    }
    flush(quads.size());
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return drawCalls;
}
