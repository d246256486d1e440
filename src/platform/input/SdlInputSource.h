#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/input/InputSource.h"

union SDL_Event;

/// Input from SDL's event queue: the left mouse button or the first finger down is the primary pointer, keys
/// map to KeyCode. A close request asks the engine to quit. Positions become drawable pixels, origin
/// bottom-left, whatever the display's scale.
class SdlInputSource final : public InputSource {
public:
    void Poll(std::vector<InputEvent>& events) override;

private:
    void Translate(const SDL_Event& event, std::vector<InputEvent>& events);

    std::optional<std::int64_t> primaryFinger;  // the touch that acts as the pointer while it is down
};
