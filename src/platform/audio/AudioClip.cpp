/*
 * Holds a clip's samples, either given up front or rendered once on demand, with the length known
 * in both cases.
 */
#include "platform/audio/AudioClip.h"

#include <utility>

#include "platform/core/Assert.h"

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : clipName(std::move(name)), rate(sampleRate), frames(samples.size()), pcm(std::move(samples)) {
    LB_ASSERT(sampleRate > 0);
    // Uses up the once flag, so that samples() returns the given data and never calls the empty
    // render function.
    std::call_once(rendered, [] {});
}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t frameCount, Render render)
    : clipName(std::move(name)), rate(sampleRate), frames(frameCount), render(std::move(render)) {
    LB_ASSERT(sampleRate > 0);
    LB_ASSERT(this->render);
}

std::span<const float> AudioClip::samples() const {
    std::call_once(rendered, [this] {
        pcm = render();
        render = nullptr;  // its captures are no longer needed
        // The length was announced before rendering, so the result has to match it.
        LB_ASSERT(pcm.size() == frames);
    });
    return pcm;
}

double AudioClip::lengthSeconds() const { return static_cast<double>(frames) / rate; }
