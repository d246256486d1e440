/*
 * Opens an SDL window with a GL context and owns both, along with one hold on SDL's video
 * subsystem. Open takes them in order (subsystem, attributes, window, context, swap interval), and
 * each failure undoes the steps before it. The destructor releases them in reverse.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/core/Log.h"

namespace {

// Call it before any clean-up, since later SDL calls may replace the error text it reads.
Error SdlFailure(const char* what) { return Fail(1, fmt::format("{}: {}", what, SDL_GetError())); }

// SDL applies these attributes when the window and context are created, so they must be set before
// both.
void RequestCoreContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Depth and multisampling live in the renderer's own frame target, so the window needs neither.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
}

// The interval belongs to the current context, so this runs after the context is created.
void ChooseSwapInterval(bool vsync) {
    if (!vsync) {
        SDL_GL_SetSwapInterval(0);
        return;
    }
    // Adaptive vsync tears a late frame instead of halving the rate; not every driver has it.
    if (SDL_GL_SetSwapInterval(-1) == 0) return;
    // Reached only if adaptive vsync was refused; a second refusal is logged and the window still
    // opens.
    if (SDL_GL_SetSwapInterval(1) != 0) Log::Warn("vsync is not available: {}", SDL_GetError());
}

}  // namespace

Result<std::unique_ptr<Window>> Window::Open(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SdlFailure("no video device");
    RequestCoreContext();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          settings.width, settings.height, flags);
    if (!window) {
        // The message is captured before the subsystem is shut down.
        Error error = SdlFailure("cannot create the window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return error;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        Error error = SdlFailure("cannot create an OpenGL 3.3 core context");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return error;
    }
    ChooseSwapInterval(settings.vsync);
    // glGetString needs the context that SDL_GL_CreateContext has just made current.
    Log::Info("window: {} on {} ({})", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver());
    return std::unique_ptr<Window>(new Window(window, context));
}

Window::~Window() {
    // The context goes before its window, and the subsystem last. SDL counts subsystem holds, so
    // this gives up only the one taken in Open.
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 size{0};
    SDL_GL_GetDrawableSize(window, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::pointSize() const {
    glm::ivec2 size{0};
    SDL_GetWindowSize(window, &size.x, &size.y);
    return size;
}

void Window::Present() { SDL_GL_SwapWindow(window); }
