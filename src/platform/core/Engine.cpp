/*
 * Drives the frame loop and owns the scene, the scheduler and the systems. Engines stack: the
 * constructor remembers the current one and takes its place, and the destructor puts it back, so
 * they must be destroyed in reverse order of creation.
 */
#include "platform/core/Engine.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace {
Engine* current = nullptr;
}

Engine::Engine() : theScheduler(std::make_unique<Scheduler>()), previous(current) {
    // Set before the scene is made, so code run by its construction can already use Current.
    current = this;
    Time::Reset();
    theScene = std::make_unique<Scene>();
}

Engine::~Engine() {
    for (const auto& system : systems) system->BeforeTeardown();
    // The scene goes while the scheduler and systems still exist, since components reach them
    // through Current.
    theScene.reset();
    theScheduler.reset();
    while (!systems.empty()) systems.pop_back();
    current = previous;
}

Engine& Engine::Current() {
    LB_ASSERT(current != nullptr);
    return *current;
}

bool Engine::Exists() { return current != nullptr; }

void Engine::Frame(float unscaledSeconds) {
    Time::BeginFrame(unscaledSeconds);
    for (const auto& system : systems) system->SampleInput();
    for (const auto& system : systems) system->Simulate();
    theScene->RunStarts();
    theScene->RunUpdates();
    theScheduler->ResumeRoutines();
    for (const auto& system : systems) system->Advance();
    theScheduler->RunDelayedCalls();
    theScene->ProcessRemovals();
    if (pendingScene >= 0) {
        const int index = pendingScene;
        // Cleared before loading, so a request made by the scene's builder survives for the next
        // frame.
        pendingScene = -1;
        LoadSceneNow(index);
    }
    for (const auto& system : systems) system->Render();
}

void Engine::RegisterScene(int index, SceneBuilder builder) { sceneBuilders[index] = std::move(builder); }

void Engine::LoadSceneNow(int index) {
    const auto found = sceneBuilders.find(index);
    if (found == sceneBuilders.end()) {
        Log::Error("scene {} is not registered", index);
        return;
    }
    theScene->ClearForSceneLoad();
    activeScene = index;
    found->second(*theScene);
}
