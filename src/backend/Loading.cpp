/*
 * Update loads the game scene once both the bar coroutine and the data flag have reported.
 */
#include "backend/Loading.h"

#include <algorithm>

#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

// The clamp holds the bar at 100 when the last frame overshoots: 1.2 + 1 * 98.8 = 100. Halfway
// gives 0.5 + 0.5 * 99.5 = 50.25.
float Loading::BarValue(float p) { return p + std::clamp(p, 0.0f, 1.0f) * (100.0f - p); }

void Loading::Awake() { RegisterInstance(this); }

void Loading::Start() { StartCoroutine(FillBar()); }

void Loading::Update() {
    if (!isBarLoaded || !isDataRetrieved || loaded) return;
    loaded = true;
    SceneManager::LoadScene(kGameSceneIndex);
}

Routine Loading::FillBar() {
    float progress = 0.0f;
    while (progress < 1.0f) {
        progress += Time::deltaTime() / maxLoadingTime;
        if (Slider* slider = slider_Loading.Get()) slider->SetValue(BarValue(progress));
        co_await NextFrame();
    }
    isBarLoaded = true;
}
