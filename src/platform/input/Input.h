#pragma once

#include <glm/vec2.hpp>

#include "platform/input/KeyCode.h"

struct InputEvent;

/// The frame's input, as sampled at the start of the frame by InputSystem.
///
/// Screen positions are in pixels of the drawable area with the origin at the bottom-left corner and y up:
/// (0, 0) is the bottom-left corner, (Screen::width(), Screen::height()) the top-right one. A click on a
/// pixel reports that pixel's centre. Camera::ScreenPointToRay takes the same coordinates.
///
/// Button 0 is the primary pointer: the left mouse button, or the first touch on a phone. No other button
/// is tracked; asking for one answers false.
class Input {
public:
    /// The primary pointer went down during this frame.
    static bool GetMouseButtonDown(int button);
    /// The primary pointer is down at the end of this frame's input.
    static bool GetMouseButton(int button);
    /// The primary pointer was released during this frame.
    static bool GetMouseButtonUp(int button);
    /// Where the primary pointer is (or last was), in screen pixels.
    static glm::vec2 mousePosition();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    /// This frame's press landed on an interface element that blocks the pointer. Game code that should
    /// not react to presses on buttons checks it; the interface sets it while routing the press.
    static bool pointerTakenByInterface();
    /// Called by the interface when it takes this frame's press.
    static void MarkPointerTakenByInterface();

private:
    friend class InputSystem;

    /// Forgets this frame's edges (presses and releases); what is held stays held.
    static void BeginFrame();
    static void Apply(const InputEvent& event);
    static void Reset();
};
