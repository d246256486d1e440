#pragma once

#include <vector>

struct InputEvent;

/// Where the frame's input comes from: the window's event queue, or a script in tests and headless runs.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Appends, in order, what happened since the previous call.
    virtual void Poll(std::vector<InputEvent>& events) = 0;
};
