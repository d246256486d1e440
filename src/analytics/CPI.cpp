#include "analytics/CPI.h"

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

void CPI::Awake() { DontDestroyOnLoad(&gameObject()); }

// Any scale other than exactly 1 (a slowed or stopped clock) goes back to normal speed.
void CPI::Update() {
    if (!Input::GetKeyDown(KeyCode::Space)) return;
    Time::SetTimeScale(Time::timeScale() == 1.0f ? 0.0f : 1.0f);
}
