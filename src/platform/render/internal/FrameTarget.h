#pragma once

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include "platform/render/Image.h"

/// Where a frame is drawn: a multisampled colour and depth target (MSAA), resolved into a plain colour target
/// that is shown in the window and read for screenshots. The window's own framebuffer needs no depth or samples.
class FrameTarget {
public:
    /// `requestedSamples` is clamped to what the driver offers; 0 or 1 turns multisampling off.
    explicit FrameTarget(int requestedSamples);
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;
    ~FrameTarget();

    /// (Re)allocates when the size changed.
    void Resize(glm::ivec2 size);
    void BindForDrawing() const;
    /// Multisampled target into the resolved one, then the resolved one onto the window's back buffer.
    void ResolveAndShow() const;
    /// The last resolved frame, top row first.
    Image Read() const;
    int samples() const { return sampleCount; }
    glm::ivec2 size() const { return targetSize; }

private:
    void Allocate();
    void Free();

    int requested;
    int sampleCount = 0;
    glm::ivec2 targetSize{0};
    GLuint drawFramebuffer = 0;
    GLuint drawColor = 0;
    GLuint drawDepth = 0;
    GLuint resolvedFramebuffer = 0;
    GLuint resolvedColor = 0;
};
