/*
 * Draws into renderbuffers that may be multisampled, then copies the result to a single-sample
 * texture and from there to the window. Resize must run before the other steps, because it creates
 * the GL objects and fixes the size they share. In each frame, BindForDrawing comes before the
 * draws and ResolveAndShow after them; Read then returns what was last resolved, whatever has
 * since happened to the back buffer.
 */
#include "platform/render/internal/FrameTarget.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"

FrameTarget::FrameTarget(int requestedSamples) : requested(requestedSamples) {}

FrameTarget::~FrameTarget() { Free(); }

void FrameTarget::Resize(glm::ivec2 size) {
    // A window can report a zero size, for example when minimised; one pixel keeps the attachments
    // valid.
    size = glm::max(size, glm::ivec2(1));
    // The framebuffer check forces the first allocation even if the size happens to match.
    if (size == targetSize && drawFramebuffer != 0) return;
    targetSize = size;
    // Old objects go first, because Allocate overwrites their names and they would leak.
    Free();
    Allocate();
}

void FrameTarget::Allocate() {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // With a driver limit of 4, a request of 8 gives 4, and a request of 1 gives 0, meaning plain
    // storage.
    sampleCount = requested > 1 ? std::min(requested, static_cast<int>(maxSamples)) : 0;
    // A driver may list sample counts it cannot build a target with; fall back to none rather than draw nothing.
    for (;;) {
        glGenRenderbuffers(1, &drawColor);
        glBindRenderbuffer(GL_RENDERBUFFER, drawColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_RGBA8, targetSize.x, targetSize.y);
        glGenRenderbuffers(1, &drawDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, drawDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_DEPTH_COMPONENT24, targetSize.x,
                                         targetSize.y);
        glGenFramebuffers(1, &drawFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, drawDepth);
        // Runs at most twice: a failure with samples retries with 0, and 0 ends the loop whatever
        // the status. Colour and depth use the same count, as a complete framebuffer requires.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE || sampleCount == 0) break;
        Log::Warn("renderer: {}x multisampling is not available, drawing without it", sampleCount);
        Free();
        sampleCount = 0;
    }
    glGenTextures(1, &resolvedColor);
    glBindTexture(GL_TEXTURE_2D, resolvedColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, targetSize.x, targetSize.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &resolvedFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, resolvedFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolvedColor, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FrameTarget::Free() {
    glDeleteFramebuffers(1, &drawFramebuffer);
    glDeleteRenderbuffers(1, &drawColor);
    glDeleteRenderbuffers(1, &drawDepth);
    glDeleteFramebuffers(1, &resolvedFramebuffer);
    glDeleteTextures(1, &resolvedColor);
    // GL ignores the name 0 in deletes, so zeroing makes repeated calls harmless, and Resize can
    // tell that nothing is allocated.
    drawFramebuffer = drawColor = drawDepth = resolvedFramebuffer = resolvedColor = 0;
}

void FrameTarget::BindForDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
    glViewport(0, 0, targetSize.x, targetSize.y);
}

void FrameTarget::ResolveAndShow() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedFramebuffer);
    // This blit averages the samples. Source and target rectangles are equal because a
    // multisampled blit cannot scale.
    glBlitFramebuffer(0, 0, targetSize.x, targetSize.y, 0, 0, targetSize.x, targetSize.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // The window is filled from the resolved copy, which stays intact for Read after the back
    // buffer is swapped.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolvedFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, targetSize.x, targetSize.y, 0, 0, targetSize.x, targetSize.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image FrameTarget::Read() const {
    const auto rowBytes = static_cast<std::size_t>(targetSize.x) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * targetSize.y);
    // Reads the resolved framebuffer, as glReadPixels cannot read a multisampled one.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolvedFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, targetSize.x, targetSize.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (int row = 0; row < targetSize.y; ++row) {
        // GL returns the bottom row first, so rows are swapped end for end: at height 3, output
        // row 0 comes from input row 2.
        std::memcpy(topDown.data() + row * rowBytes, bottomUp.data() + (targetSize.y - 1 - row) * rowBytes, rowBytes);
    }
    // The frame is opaque; the cleared alpha of the target says nothing a PNG viewer should see.
    for (std::size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
    return Image(targetSize.x, targetSize.y, std::move(topDown));
}
