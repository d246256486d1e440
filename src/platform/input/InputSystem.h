#pragma once

#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/input/InputEvent.h"

class InputSource;

/// Samples its source at the start of every frame into Input. Add it before the interface system, which
/// routes the press the frame's Input reports.
class InputSystem final : public EngineSystem {
public:
    explicit InputSystem(std::unique_ptr<InputSource> source);
    ~InputSystem() override;

    InputSource& source() const { return *inputSource; }
    void SampleInput() override;

private:
    std::unique_ptr<InputSource> inputSource;
    std::vector<InputEvent> events;  // reused every frame
};
