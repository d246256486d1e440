#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/InputEvent.h"
#include "platform/input/InputSource.h"

/// Input written by a test or the headless autoplayer: each call queues events that the next frame samples.
class ScriptedInput final : public InputSource {
public:
    /// Press and release the primary pointer at `screenPoint` (pixels, origin bottom-left) in the next frame.
    void Tap(glm::vec2 screenPoint);
    /// Press without releasing; the pointer stays down until Release.
    void Press(glm::vec2 screenPoint);
    void Release(glm::vec2 screenPoint);
    void MoveTo(glm::vec2 screenPoint);
    /// Key goes down and up again in the next frame.
    void PressKey(KeyCode key);
    void HoldKey(KeyCode key);
    void ReleaseKey(KeyCode key);

    /// Events queued and not yet sampled.
    bool HasPending() const { return !pending.empty(); }

    void Poll(std::vector<InputEvent>& events) override;

private:
    std::vector<InputEvent> pending;
};
