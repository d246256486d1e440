#pragma once

#include <glm/vec2.hpp>

#include "platform/input/KeyCode.h"

/// One thing that happened on an input device since the previous frame.
struct InputEvent {
    enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp };

    Kind kind = Kind::PointerMove;
    glm::vec2 position{0.0f};  ///< pointer events: screen pixels, origin bottom-left, y up
    KeyCode key = KeyCode::None;

    static InputEvent Pointer(Kind kind, glm::vec2 position) { return {kind, position, KeyCode::None}; }
    static InputEvent Key(Kind kind, KeyCode key) { return {kind, glm::vec2(0.0f), key}; }
};
