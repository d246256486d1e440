#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/Result.h"

struct SDL_Window;

/// What the game window asks for; anything the machine cannot give is dropped with a log line, not a failure.
struct WindowSettings {
    std::string title = "Lantern Bay";
    int width = 540;   ///< window size in screen points (portrait phone by default)
    int height = 960;
    bool resizable = true;
    bool vsync = true;
};

/// The SDL window and its OpenGL 3.3 core context. Sizes in points (the window) differ from pixels (the
/// drawable) on high-DPI screens; the renderer draws in pixels.
class Window {
public:
    /// Opens the window and makes its context current. Fails with SDL's reason when there is no display.
    static Result<std::unique_ptr<Window>> Open(const WindowSettings& settings);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    /// Size of the drawable area in pixels, read fresh (the window may have been resized).
    glm::ivec2 drawableSize() const;
    /// Size in screen points, as SDL's mouse events use them.
    glm::ivec2 pointSize() const;
    /// Shows the frame drawn since the last call (waits for the display when vsync is on).
    void Present();
    SDL_Window* handle() const { return window; }

private:
    Window(SDL_Window* window, void* context) : window(window), context(context) {}

    SDL_Window* window;
    void* context;  // SDL_GLContext
};
