/*
 * Keeps one global snapshot of pointer and keyboard that Apply updates and the getters read. Held
 * states last until a release, while pressed, released and taken flags last one frame. Each frame
 * therefore needs BeginFrame first, then Apply for its events, then the queries; a BeginFrame
 * after Apply would wipe the presses just recorded. Nothing is locked, so all of it belongs on one
 * thread.
 */
#include "platform/input/Input.h"

#include <bitset>

#include "platform/input/InputEvent.h"

namespace {

// A press and release within one frame leave both edge flags set and held false, so a quick tap is
// still seen by code that asks for the press.
struct InputState {
    bool pointerHeld = false;
    bool pointerPressed = false;
    bool pointerReleased = false;
    bool pointerTaken = false;
    glm::vec2 pointer{0.0f};
    std::bitset<kKeyCodeCount> keysHeld;
    std::bitset<kKeyCodeCount> keysPressed;
    std::bitset<kKeyCodeCount> keysReleased;
};

InputState state;

std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }

// None and Count are not real keys; they are excluded before a key is used as a bitset index.
// Queries for them answer false and their events are ignored.
bool IsTracked(KeyCode key) { return key != KeyCode::None && key != KeyCode::Count; }

}  // namespace

// The single pointer acts as button 0; other buttons always read as false.
bool Input::GetMouseButtonDown(int button) { return button == 0 && state.pointerPressed; }

bool Input::GetMouseButton(int button) { return button == 0 && state.pointerHeld; }

bool Input::GetMouseButtonUp(int button) { return button == 0 && state.pointerReleased; }

glm::vec2 Input::mousePosition() { return state.pointer; }

bool Input::GetKeyDown(KeyCode key) { return IsTracked(key) && state.keysPressed.test(Index(key)); }

bool Input::GetKey(KeyCode key) { return IsTracked(key) && state.keysHeld.test(Index(key)); }

bool Input::GetKeyUp(KeyCode key) { return IsTracked(key) && state.keysReleased.test(Index(key)); }

bool Input::pointerTakenByInterface() { return state.pointerTaken; }

void Input::MarkPointerTakenByInterface() { state.pointerTaken = true; }

// Clears held states as well, without reporting releases: a key still down gives no GetKeyUp when
// it is let go later.
void Input::Reset() { state = InputState{}; }

// Held states and the pointer position carry over into the new frame.
void Input::BeginFrame() {
    state.pointerPressed = false;
    state.pointerReleased = false;
    state.pointerTaken = false;
    state.keysPressed.reset();
    state.keysReleased.reset();
}

void Input::Apply(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::PointerDown:
            state.pointer = event.position;
            // A second press in one frame without a release between is the same press.
            if (!state.pointerHeld) state.pointerPressed = true;
            state.pointerHeld = true;
            break;
        case InputEvent::Kind::PointerUp:
            state.pointer = event.position;
            // An up without a known down, for example after Reset, moves the pointer but is not a
            // release.
            if (state.pointerHeld) state.pointerReleased = true;
            state.pointerHeld = false;
            break;
        case InputEvent::Kind::PointerMove:
            state.pointer = event.position;
            break;
        case InputEvent::Kind::KeyDown:
            if (!IsTracked(event.key)) break;
            // Auto-repeat sends more downs while held; only the first one is a press.
            if (!state.keysHeld.test(Index(event.key))) state.keysPressed.set(Index(event.key));
            state.keysHeld.set(Index(event.key));
            break;
        case InputEvent::Kind::KeyUp:
            if (!IsTracked(event.key)) break;
            // The held bit must be tested before it is cleared below, or no release would be
            // recorded.
            if (state.keysHeld.test(Index(event.key))) state.keysReleased.set(Index(event.key));
            state.keysHeld.reset(Index(event.key));
            break;
    }
}
