/*
 * Draws a frame in a fixed order: size, batches, shadow map, lit scene, overlay, resolve, cache
 * clean-up. DrawFrame has the queue sort the enabled renderers and uploads their instances once;
 * the shadow and main passes then both draw ranges of that buffer through DrawBatch, which also
 * keeps the counts. The light matrix made for the shadow pass is handed on to the main pass, so
 * both use the same projection. Creation, drawing and destruction all make GL calls, so the
 * window's context must be current for them.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Window.h"
#include "platform/render/internal/ColorSpace.h"
#include "platform/render/internal/FrameTarget.h"
#include "platform/render/internal/GlProgram.h"
#include "platform/render/internal/GpuMeshCache.h"
#include "platform/render/internal/GpuTextureCache.h"
#include "platform/render/internal/OverlayPass.h"
#include "platform/render/internal/ShadowMap.h"

namespace {

constexpr GLint kShadowTextureUnit = 1;
constexpr std::int64_t kTextureIdleFrames = 300;  // an unused interface texture is freed after about 5 s

}  // namespace

struct Renderer::Impl {
    Impl(GlProgram lit, GlProgram shadowDepth, GlProgram overlay, const RendererSettings& settings)
        : lit(std::move(lit)),
          shadowDepth(std::move(shadowDepth)),
          overlay(std::move(overlay)),
          target(settings.msaaSamples),
          shadowMap(settings.shadowMapSize) {
        // The buffer comes first because the mesh cache is constructed with its name.
        glGenBuffers(1, &instanceBuffer);
        meshes = std::make_unique<GpuMeshCache>(instanceBuffer);
    }
    ~Impl() {
        // The cache goes before the buffer it was built on; left to member destruction, it would
        // outlive the buffer.
        meshes.reset();
        glDeleteBuffers(1, &instanceBuffer);
    }

    void UploadInstances();
    void DrawBatch(const MeshBatch& batch, RenderStats& stats);
    void ShadowPass(const glm::mat4& lightViewProjection, RenderStats& stats);
    void MainPass(const Camera& camera, const Light* light, bool shadows, const glm::mat4& lightViewProjection,
                  RenderStats& stats);

    GlProgram lit;
    GlProgram shadowDepth;
    GlProgram overlay;
    GLuint instanceBuffer = 0;
    std::size_t instanceCapacity = 0;  // bytes
    std::unique_ptr<GpuMeshCache> meshes;
    GpuTextureCache textures;
    FrameTarget target;
    ShadowMap shadowMap;
    OverlayPass overlayPass;
    RenderQueue queue;
    DrawList2D overlayList;
    std::int64_t frame = 0;
};

// Fills the instance buffer from the queue, so it must run after Build and before either pass
// draws.
void Renderer::Impl::UploadInstances() {
    const std::vector<InstanceData>& instances = queue.instances();
    const std::size_t bytes = instances.size() * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Capacity never shrinks and at least doubles when it grows: from 1000 bytes, a need of 1100
    // gives 2000 and a need of 3000 gives 3000.
    if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
    // Orphan last frame's storage so the driver need not wait for draws still reading it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<std::size_t>(instanceCapacity, 1)), nullptr,
                 GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

// Draws one batch with whatever program and state the calling pass has set. The batch's first
// instance goes to BindInstances because the draw call itself takes only an instance count.
void Renderer::Impl::DrawBatch(const MeshBatch& batch, RenderStats& stats) {
    const GpuMesh& gpu = meshes->Get(batch.mesh);
    meshes->BindInstances(gpu, batch.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instanceCount));
    ++stats.drawCalls;
    // Counted per pass: ten shadow-casting copies of a 12-triangle mesh add 120 here in the shadow
    // pass and 120 more in the main pass.
    stats.triangles += static_cast<std::int64_t>(batch.instanceCount * batch.mesh->triangleCount());
}

void Renderer::Impl::ShadowPass(const glm::mat4& lightViewProjection, RenderStats& stats) {
    shadowMap.BeginPass();
    glUseProgram(shadowDepth.id());
    glUniformMatrix4fv(shadowDepth.Uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    // The offset pushes stored depths slightly away from the light, more on steep slopes, so lit
    // surfaces do not shadow themselves in stripes. It is switched off again below so that the
    // main pass draws at true depth.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    for (const MeshBatch& batch : queue.batches()) {
        // Skips rather than stops, since casting batches are not contiguous: the sort puts mesh
        // before shadow casting, so a non-caster can stand between two casters.
        if (!batch.castShadows) continue;
        DrawBatch(batch, stats);
        ++stats.shadowBatches;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::Impl::MainPass(const Camera& camera, const Light* light, bool shadows,
                              const glm::mat4& lightViewProjection, RenderStats& stats) {
    const RenderSettings& environment = RenderSettings::current();
    glUseProgram(lit.id());
    glUniformMatrix4fv(lit.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(camera.viewProjectionMatrix()));
    glUniformMatrix4fv(lit.Uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    glUniform3fv(lit.Uniform("uCameraPosition"), 1, glm::value_ptr(camera.transform().position()));
    // The shader gets the direction back to the light, the reverse of the way it points. With no
    // light, a unit vector up keeps the direction valid while the black colour removes its
    // contribution.
    const glm::vec3 towardsLight = light ? -light->transform().forward() : glm::vec3(0, 1, 0);
    const glm::vec3 lightColor = light ? SrgbToLinear(light->color) * light->intensity : glm::vec3(0.0f);
    glUniform3fv(lit.Uniform("uLightDirection"), 1, glm::value_ptr(towardsLight));
    glUniform3fv(lit.Uniform("uLightColor"), 1, glm::value_ptr(lightColor));
    glUniform3fv(lit.Uniform("uAmbientSky"), 1, glm::value_ptr(SrgbToLinear(environment.ambientSky)));
    glUniform3fv(lit.Uniform("uAmbientGround"), 1, glm::value_ptr(SrgbToLinear(environment.ambientGround)));
    glUniform3fv(lit.Uniform("uFogColor"), 1, glm::value_ptr(SrgbToLinear(environment.fogColor)));
    glUniform2f(lit.Uniform("uFogRange"), environment.fogStart, environment.fogEnd);
    // The flag is set only when DrawFrame found a light, so the pointer is not read when null.
    glUniform1f(lit.Uniform("uShadowStrength"), shadows ? std::clamp(light->shadowStrength, 0.0f, 1.0f) : 0.0f);
    // One texel in texture coordinates: a 2048 map gives 1/2048.
    const float texel = 1.0f / static_cast<float>(shadowMap.size());
    glUniform2f(lit.Uniform("uShadowTexel"), texel, texel);
    glUniform1i(lit.Uniform("uShadowMap"), kShadowTextureUnit);
    // The sampler uniform takes the plain unit index, while glActiveTexture takes the enum offset
    // by it. Unit 0 is made active again so that later binds do not replace the shadow map.
    glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap.depthTexture());
    glActiveTexture(GL_TEXTURE0);

    for (const MeshBatch& batch : queue.batches()) {
        if (batch.transparent) break;  // opaque batches come first
        DrawBatch(batch, stats);
        ++stats.meshBatches;
    }
    // See-through surfaces over what is behind them, without hiding each other.
    glEnable(GL_BLEND);
    // Colour is weighted by source alpha, but alpha itself adds up as coverage: 0.5 drawn over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Only depth writes stop; the depth test stays on, so opaque surfaces in front still hide
    // these.
    glDepthMask(GL_FALSE);
    // Both sides are drawn, so the far wall of a see-through shape shows through the near one.
    glDisable(GL_CULL_FACE);
    for (const MeshBatch& batch : queue.batches()) {
        if (!batch.transparent) continue;
        DrawBatch(batch, stats);
        ++stats.meshBatches;
    }
    // Back to the state DrawFrame set before the passes, for whatever draws next.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

// Returns the first failure; programs already built are released with their local results. The
// engine's Screen is set only once everything has succeeded.
Result<std::unique_ptr<Renderer>> Renderer::Create(Window& window, RendererSettings settings) {
    Result<GlProgram> lit = GlProgram::Build(ShaderSources::Lit(), ShaderDialect::DesktopCore);
    if (!lit) return lit.error();
    Result<GlProgram> shadowDepth = GlProgram::Build(ShaderSources::ShadowDepth(), ShaderDialect::DesktopCore);
    if (!shadowDepth) return shadowDepth.error();
    Result<GlProgram> overlay = GlProgram::Build(ShaderSources::Overlay(), ShaderDialect::DesktopCore);
    if (!overlay) return overlay.error();
    auto impl = std::make_unique<Impl>(std::move(*lit), std::move(*shadowDepth), std::move(*overlay), settings);
    impl->target.Resize(window.drawableSize());
    // GL keeps an error flag until it is read, so one query here covers the allocations above.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        return Fail(3, fmt::format("the renderer's GPU resources cannot be made (GL error {:#x})", error));
    }
    // Scenes are built before the first frame; their layout must already see the real drawable size.
    const glm::ivec2 size = window.drawableSize();
    Screen::SetSize(size.x, size.y);
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<Renderer>(new Renderer(window, std::move(impl)));
}

Renderer::Renderer(Window& window, std::unique_ptr<Impl> impl) : window(window), impl(std::move(impl)) {}

// Defined here, where Impl is a complete type, as unique_ptr needs to delete it.
Renderer::~Renderer() = default;

Renderer* Renderer::Current() { return Engine::Exists() ? Engine::Current().GetSystem<Renderer>() : nullptr; }

void Renderer::SampleInput() {
    const glm::ivec2 size = window.drawableSize();
    Screen::SetSize(size.x, size.y);
}

void Renderer::Render() {
    DrawFrame();
    window.Present();
}

// Leaves the finished frame in the resolved target and on the back buffer, without presenting, so
// CaptureFrame can read it afterwards.
void Renderer::DrawFrame() {
    Impl& gpu = *impl;
    ++gpu.frame;
    frameStats = RenderStats{};
    const glm::ivec2 size = window.drawableSize();
    Screen::SetSize(size.x, size.y);
    gpu.target.Resize(size);

    const Camera* camera = Camera::main();
    const Light* light = Light::main();
    gpu.queue.Build(MeshRenderer::enabledRenderers());
    gpu.UploadInstances();
    frameStats.instances = static_cast<int>(gpu.queue.instances().size());

    // Set in full each frame, so drawing does not depend on what the last frame or an overlay left
    // behind.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Transforms are left-handed (forward is +z), so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    // Pointers are tested before the light's fields are read. A strength of zero skips the whole
    // pass, since its shadows would not show.
    const bool shadows = camera && light && light->castShadows && light->shadowStrength > 0.0f;
    glm::mat4 lightViewProjection{1.0f};
    if (shadows) {
        lightViewProjection = ShadowMap::FitLight(*camera, light->transform().forward(), light->shadowDistance,
                                                  gpu.shadowMap.size());
        gpu.ShadowPass(lightViewProjection, frameStats);
    }

    // Must follow the shadow pass, which draws at the map's size into its own target; this sets
    // both the framebuffer and the viewport for the scene.
    gpu.target.BindForDrawing();
    // Not converted to linear: a clear writes its value straight to the target, bypassing the
    // encoding in the lit shader. Without a camera the frame is black, but the overlay is still
    // drawn.
    const glm::vec3 clear = camera ? glm::vec3(camera->backgroundColor) : glm::vec3(0.0f);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera) gpu.MainPass(*camera, light, shadows, lightViewProjection, frameStats);

    gpu.overlayList.Clear();
    for (OverlayPainter* painter : painters) painter->PaintOverlay(gpu.overlayList);
    frameStats.overlayDrawCalls = gpu.overlayPass.Draw(gpu.overlayList, size, gpu.overlay, gpu.textures, gpu.frame);
    // The passes have already counted their own draws, so only the overlay's are added.
    frameStats.drawCalls += frameStats.overlayDrawCalls;

    gpu.target.ResolveAndShow();
    // Caches are trimmed last, when no draw of this frame still needs an entry.
    gpu.meshes->ReleaseUnused();
    gpu.textures.ReleaseUnusedFor(gpu.frame, kTextureIdleFrames);
}

Image Renderer::CaptureFrame() const { return impl->target.Read(); }

int Renderer::msaaSamples() const { return impl->target.samples(); }

void Renderer::AddOverlayPainter(OverlayPainter& painter) {
    // Adding a painter twice has no effect, so it cannot paint twice in a frame.
    if (std::find(painters.begin(), painters.end(), &painter) == painters.end()) painters.push_back(&painter);
}

void Renderer::RemoveOverlayPainter(OverlayPainter& painter) { std::erase(painters, &painter); }
