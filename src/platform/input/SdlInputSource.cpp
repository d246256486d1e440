/*
 * Turns SDL's queued events into the engine's pointer and key events. Poll drains the queue and
 * Translate maps one event at a time, through KeyFor for keys and the two position helpers for
 * mouse and touch. The finger that acts as the pointer is remembered between polls, because its
 * press, moves and release usually arrive in different frames.
 */
#include "platform/input/SdlInputSource.h"

#include <SDL.h>

#include "platform/core/Engine.h"
#include "platform/input/InputEvent.h"

namespace {

// Letters and digits map by their offset from the first of the range, which needs the KeyCode
// values A to Z and Alpha0 to Alpha9 to be consecutive: `c` is 2 past `a`, so it becomes A + 2.
KeyCode KeyFor(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    switch (key) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        default: return KeyCode::None;
    }
}

// Window points (origin top-left, y down) to the centre of the drawable pixel under them (origin bottom-left).
glm::vec2 PointToPixels(Uint32 windowId, int x, int y) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
    int pointWidth = 0, pointHeight = 0, pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSize(window, &pointWidth, &pointHeight);
    SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
    // A minimised window can report zero size, so the division is guarded.
    const float scaleX = pointWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pointWidth) : 1.0f;
    const float scaleY = pointHeight > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(pointHeight) : 1.0f;
    // On a window of 800x600 points with 1600x1200 pixels both scales are 2, so a click at (0, 0)
    // gives (1, 1199), just inside the top-left corner.
    return {(static_cast<float>(x) + 0.5f) * scaleX, static_cast<float>(pixelHeight) - (static_cast<float>(y) + 0.5f) * scaleY};
}

// Touch positions are 0..1 of the window.
glm::vec2 TouchToPixels(Uint32 windowId, float x, float y) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    int pixelWidth = 1, pixelHeight = 1;
    if (window) SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
    // SDL counts y from the top, hence the flip: a touch at (0.25, 0.25) on 1000x2000 pixels lands
    // at (250, 1500).
    return {x * static_cast<float>(pixelWidth), (1.0f - y) * static_cast<float>(pixelHeight)};
}

}  // namespace

void SdlInputSource::Poll(std::vector<InputEvent>& events) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Translate(event, events);
}

void SdlInputSource::Translate(const SDL_Event& event, std::vector<InputEvent>& events) {
    using Kind = InputEvent::Kind;
    switch (event.type) {
        case SDL_QUIT:
            if (Engine::Exists()) Engine::Current().RequestQuit();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as fingers below; SDL's mouse copies of them would press twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            events.push_back(InputEvent::Pointer(event.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp,
                                                 PointToPixels(event.button.windowID, event.button.x, event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            events.push_back(
                InputEvent::Pointer(Kind::PointerMove, PointToPixels(event.motion.windowID, event.motion.x, event.motion.y)));
            break;
        case SDL_FINGERDOWN:
            // While one finger is the pointer, further fingers are ignored; a second press would
            // otherwise arrive before the first release.
            if (primaryFinger) break;
            primaryFinger = event.tfinger.fingerId;
            events.push_back(InputEvent::Pointer(Kind::PointerDown,
                                                 TouchToPixels(event.tfinger.windowID, event.tfinger.x, event.tfinger.y)));
            break;
        case SDL_FINGERMOTION:
            // An empty optional equals no finger id, so motion without a primary finger is dropped
            // here too.
            if (primaryFinger != event.tfinger.fingerId) break;
            events.push_back(InputEvent::Pointer(Kind::PointerMove,
                                                 TouchToPixels(event.tfinger.windowID, event.tfinger.x, event.tfinger.y)));
            break;
        case SDL_FINGERUP:
            if (primaryFinger != event.tfinger.fingerId) break;
            // Freed at release, so the next finger to go down becomes the pointer. Fingers that
            // were already down do not take over.
            primaryFinger.reset();
            events.push_back(InputEvent::Pointer(Kind::PointerUp,
                                                 TouchToPixels(event.tfinger.windowID, event.tfinger.x, event.tfinger.y)));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Keys without a KeyCode are dropped here and produce no event.
            if (const KeyCode key = KeyFor(event.key.keysym.sym); key != KeyCode::None) {
                events.push_back(InputEvent::Key(event.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, key));
            }
            break;
        default:
            break;
    }
}
