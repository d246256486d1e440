/*
 * Plays a one-shot sparkle by turning elapsed game time into a progress from 0 to 1 that sets both
 * size and opacity.
 */
#include "scenes/SparklePop.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Ease.h"

void SparklePop::Start() { Show(0.0f); }

void SparklePop::Update() {
    elapsed += Time::deltaTime();
    // A duration of zero or less counts as finished, which also avoids dividing by zero.
    Show(duration > 0.0f ? std::min(elapsed / duration, 1.0f) : 1.0f);
}

void SparklePop::Show(float progress) {
    const float grown = Evaluate(Ease::OutQuad, progress);
    // Halfway, the ease gives 0.75, so the default scale is 0.3 + 1.1 * 0.75 = 1.125 while alpha
    // is 0.5.
    transform().SetLocalScale(glm::vec3(startScale + (endScale - startScale) * grown));
    std::vector<MeshRenderer*> renderers;
    gameObject().GetComponentsInChildren(renderers);
    for (MeshRenderer* renderer : renderers) {
        renderer->material.color.a = 1.0f - progress;
        if (progress >= 1.0f) renderer->SetEnabled(false);
    }
}
