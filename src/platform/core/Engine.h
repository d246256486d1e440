#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"

class Scene;
class Scheduler;

/// One running game: the scene, the scheduler, the systems and the frame loop. Exactly one is current;
/// tests make their own.
class Engine {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    Engine();
    Engine(const Engine&) = delete;
    ~Engine();

    static Engine& Current();
    static bool Exists();

    Scene& scene() { return *theScene; }
    Scheduler& scheduler() { return *theScheduler; }

    /// Takes ownership; systems are destroyed after the scene.
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& added = *system;
        systems.push_back(std::move(system));
        return added;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& system : systems) {
            if (T* typed = dynamic_cast<T*>(system.get())) return typed;
        }
        return nullptr;
    }

    /// One frame of `unscaledSeconds`: input, physics (each step after FixedUpdate), Start, Update, routines, tweens
    /// and delayed calls, removals, a pending scene load, drawing.
    void Frame(float unscaledSeconds);

    void RegisterScene(int index, SceneBuilder builder);
    /// Loads at the end of the current frame.
    void RequestSceneLoad(int index) { pendingScene = index; }
    /// Loads at once (start-up and tests).
    void LoadSceneNow(int index);
    int activeSceneIndex() const { return activeScene; }

    void RequestQuit() { quitRequested = true; }
    bool isQuitRequested() const { return quitRequested; }

private:
    std::unique_ptr<Scheduler> theScheduler;
    std::unique_ptr<Scene> theScene;
    std::vector<std::unique_ptr<EngineSystem>> systems;
    std::map<int, SceneBuilder> sceneBuilders;
    int pendingScene = -1;
    int activeScene = -1;
    bool quitRequested = false;
    Engine* previous = nullptr;
};
