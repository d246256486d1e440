#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace {

// A portrait window for every run, on SDL's offscreen driver unless the environment chose one.
Window* BenchWindow() {
    static const std::unique_ptr<Window> window = [] {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Result<std::unique_ptr<Window>> opened = Window::Open({"lanternbay bench", 540, 960, false, false});
        return opened ? std::move(*opened) : nullptr;
    }();
    return window.get();
}

// The game's view of a playfield with N coins lying in a pile, lit with shadows; one frame drawn and finished.
void BM_RenderFrame(benchmark::State& state) {
    Window* window = BenchWindow();
    if (!window) {
        state.SkipWithError("no OpenGL 3.3 window can be opened here");
        return;
    }
    Engine engine;
    Result<std::unique_ptr<Renderer>> created = Renderer::Create(*window);
    if (!created) {
        state.SkipWithError(created.error().message.c_str());
        return;
    }
    Renderer& renderer = engine.AddSystem(std::move(*created));
    Scene& scene = engine.scene();
    GameObject* cameraObject = scene.CreateObject("camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetPosition({0, 8.6f, 8.2f});
    cameraObject->transform().SetEulerAngles({49, 180, 0});
    cameraObject->AddComponent<Camera>()->fieldOfView = 50.0f;
    scene.CreateObject("light")->AddComponent<Light>()->transform().SetEulerAngles({58, 160, 0});

    const auto floorMesh = MeshBuilder().AddBox({6, 0.4f, 9}).Build();
    const auto coinMesh = MeshBuilder().AddCoin(0.25f, 0.07f).Build();
    GameObject* floor = scene.CreateObject("floor");
    floor->transform().SetPosition({0, -0.2f, 0});
    floor->AddComponent<MeshRenderer>()->mesh = floorMesh;
    const auto coins = static_cast<int>(state.range(0));
    for (int i = 0; i < coins; ++i) {
        GameObject* coin = scene.CreateObject("coin");
        // Layers of a 10 x 20 grid, so the pile covers the playfield as the game's would.
        coin->transform().SetPosition({-2.5f + 0.55f * static_cast<float>(i % 10), 0.035f + 0.07f * static_cast<float>(i / 200),
                                       -4.0f + 0.42f * static_cast<float>((i / 10) % 20)});
        MeshRenderer* drawn = coin->AddComponent<MeshRenderer>();
        drawn->mesh = coinMesh;
        drawn->material.color = {1.0f, 0.76f, 0.22f, 1.0f};
        drawn->material.metallic = 1.0f;
        drawn->material.smoothness = 0.78f;
    }
    for (auto _ : state) {
        renderer.DrawFrame();
        glFinish();  // count the GPU's work, not only the submission
    }
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["instances"] = renderer.stats().instances;
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
}
BENCHMARK(BM_RenderFrame)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
