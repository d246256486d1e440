/*
 * Update gathers real time until a step is due, then moves the phase on by one and has Show
 * recolour the bulbs.
 */
#include "scenes/MarqueeChase.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

void MarqueeChase::Start() { Show(); }

void MarqueeChase::Update() {
    sinceStep += Time::unscaledDeltaTime();
    if (sinceStep < stepSeconds) return;
    sinceStep = 0.0f;
    phase = (phase + 1) % std::max(spacing, 1);
    Show();
}

void MarqueeChase::Show() {
    int index = 0;
    for (GameObject* bulb : transform().children()) {
        MeshRenderer* renderer = bulb->GetComponent<MeshRenderer>();
        if (!renderer) continue;
        // With a spacing of 3, phase 0 lights bulbs 0, 3 and 6, phase 1 lights 2 and 5.
        const bool lit = (index + phase) % std::max(spacing, 1) == 0;
        renderer->material.emission = lit ? litEmission : dimEmission;
        renderer->material.emissionStrength = lit ? litStrength : 1.0f;
        ++index;
    }
}
