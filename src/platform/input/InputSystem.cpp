#include "platform/input/InputSystem.h"

#include "platform/input/Input.h"
#include "platform/input/InputSource.h"

// Each engine starts from released buttons, so a test's press never leaks into the next test.
InputSystem::InputSystem(std::unique_ptr<InputSource> source) : inputSource(std::move(source)) { Input::Reset(); }

InputSystem::~InputSystem() { Input::Reset(); }

void InputSystem::SampleInput() {
    Input::BeginFrame();
    events.clear();
    inputSource->Poll(events);
    for (const InputEvent& event : events) Input::Apply(event);
}
