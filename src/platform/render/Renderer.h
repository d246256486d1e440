#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Result.h"
#include "platform/render/Image.h"

class OverlayPainter;
class Window;

/// What the renderer asks of the GPU; anything the driver lacks is dropped with a log line.
struct RendererSettings {
    int msaaSamples = 4;
    int shadowMapSize = 2048;
};

/// Counts of the last frame drawn, for benchmarks, tests and the frame budget.
struct RenderStats {
    int drawCalls = 0;     ///< every glDraw* call of the frame, all passes
    int meshBatches = 0;   ///< instanced mesh draws in the main pass
    int shadowBatches = 0;
    int overlayDrawCalls = 0;
    int instances = 0;     ///< mesh renderers drawn
    std::int64_t triangles = 0;
};

/// Draws the scene at the end of each frame into its window: the main camera's view of every MeshRenderer,
/// lit by the main Light with its shadow map, multisampled, then the overlay painters' quads on top. Each mesh
/// is one instanced call per pass, so draw calls do not grow with the number of objects.
class Renderer final : public EngineSystem {
public:
    /// Builds the shaders and targets for `window`, whose context must be current and outlive the renderer.
    static Result<std::unique_ptr<Renderer>> Create(Window& window, RendererSettings settings = {});
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer() override;

    /// The renderer of the running engine, or null when it draws nothing (headless).
    static Renderer* Current();

    /// Keeps Screen at the drawable's size, so the frame's code sees a resize at once.
    void SampleInput() override;
    /// Draws and shows the frame.
    void Render() override;
    /// Draws without showing (what Render does before presenting), for benchmarks and captures.
    void DrawFrame();

    /// The last frame drawn, as it was shown.
    Image CaptureFrame() const;
    const RenderStats& stats() const { return frameStats; }
    int msaaSamples() const;

    /// Painters are called in the order added, every frame; remove one before it goes.
    void AddOverlayPainter(OverlayPainter& painter);
    void RemoveOverlayPainter(OverlayPainter& painter);

private:
    struct Impl;
    Renderer(Window& window, std::unique_ptr<Impl> impl);

    Window& window;
    std::unique_ptr<Impl> impl;
    std::vector<OverlayPainter*> painters;
    RenderStats frameStats;
};
