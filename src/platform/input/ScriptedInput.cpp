/*
 * Queues pointer and key events in call order and hands the whole queue to the next poll. Tap and
 * PressKey queue both edges together, so one poll brings the press and its release.
 */
#include "platform/input/ScriptedInput.h"

void ScriptedInput::Tap(glm::vec2 screenPoint) {
    Press(screenPoint);
    Release(screenPoint);
}

void ScriptedInput::Press(glm::vec2 screenPoint) {
    pending.push_back(InputEvent::Pointer(InputEvent::Kind::PointerDown, screenPoint));
}

void ScriptedInput::Release(glm::vec2 screenPoint) {
    pending.push_back(InputEvent::Pointer(InputEvent::Kind::PointerUp, screenPoint));
}

void ScriptedInput::MoveTo(glm::vec2 screenPoint) {
    pending.push_back(InputEvent::Pointer(InputEvent::Kind::PointerMove, screenPoint));
}

void ScriptedInput::PressKey(KeyCode key) {
    HoldKey(key);
    ReleaseKey(key);
}

void ScriptedInput::HoldKey(KeyCode key) { pending.push_back(InputEvent::Key(InputEvent::Kind::KeyDown, key)); }

void ScriptedInput::ReleaseKey(KeyCode key) { pending.push_back(InputEvent::Key(InputEvent::Kind::KeyUp, key)); }

void ScriptedInput::Poll(std::vector<InputEvent>& events) {
    // Appends after whatever the caller already holds.
    events.insert(events.end(), pending.begin(), pending.end());
    // Emptied so that each queued event is handed over once.
    pending.clear();
}
