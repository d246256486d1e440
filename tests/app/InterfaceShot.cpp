// Draws the interface fixture in a real window and saves the frame: the window tests run it under xvfb-run.
#include <cstdio>
#include <memory>

#include "InterfaceFixture.h"
#include "platform/core/Engine.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiSystem.h"

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage; 1 means that the window, the renderer or the saving failed.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    WindowSettings settings;
    settings.width = InterfaceFixture::kWidth;
    settings.height = InterfaceFixture::kHeight;
    Result<std::unique_ptr<Window>> window = Window::Open(settings);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", window.error().message.c_str());
        return 1;
    }
    // Declared after the window, so on return the engine, with the renderer it has taken over, is
    // destroyed while the window still exists.
    Engine engine;
    Result<std::unique_ptr<Renderer>> renderer = Renderer::Create(**window);
    if (!renderer) {
        std::fprintf(stderr, "no renderer: %s\n", renderer.error().message.c_str());
        return 1;
    }
    // The move empties the pointer, so the returned reference is the way to reach the renderer
    // from here on.
    Renderer& drawing = engine.AddSystem(std::move(*renderer));
    // The interface system is registered twice: the engine runs it and the renderer calls it to
    // paint over the scene.
    drawing.AddOverlayPainter(engine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath)));
    InterfaceFixture::Build(engine.scene());
    for (int frame = 0; frame < 3; ++frame) engine.Frame(1.0f / 60.0f);
    const Status saved = drawing.CaptureFrame().SavePng(argv[1]);
    if (!saved) {
        std::fprintf(stderr, "%s\n", saved.error().message.c_str());
        return 1;
    }
    return 0;
}
