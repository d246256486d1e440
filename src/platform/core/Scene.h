#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

/// Owns every GameObject (live ones and templates) and runs their lifecycle: activation, Start, Update in
/// creation order, and removals at the end of the frame.
class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    ~Scene();

    /// A new live object, active, under `parent` (null: a root).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    /// A new template (under a template `parent`, or a template root). Templates are never ticked.
    GameObject* CreateTemplate(std::string name, GameObject* parent = nullptr);

    /// Deep-copies `source` with its children and components. The copy's Awake/OnEnable run at once
    /// (when it is active); Start runs before its first Update. Position and rotation are world space.
    GameObject* Instantiate(const GameObject& source, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject& source, glm::vec3 position, glm::quat rotation,
                            GameObject* parent = nullptr);

    /// Removes the object and its children at the end of the frame, or at the end of the frame in which
    /// `delaySeconds` of game time have passed. From the moment it takes effect the object causes nothing.
    void Destroy(GameObject* object, float delaySeconds = 0.0f);
    /// Removes one component at the end of the frame.
    void Destroy(Component* component);
    /// Removes every object that is not marked to survive scene loads, and every template, now.
    void ClearForSceneLoad();
    /// Marks a root object to survive scene loads.
    void KeepAcrossLoads(GameObject* object);

    /// Runs Start for components that have not started, are enabled and on active objects.
    void RunStarts();
    /// Runs FixedUpdate in creation order for started, enabled components on active objects (the physics world
    /// calls it before each of its steps).
    void RunFixedUpdates();
    /// Runs Update in creation order for started, enabled components on active objects.
    void RunUpdates();
    /// Carries out due removals.
    void ProcessRemovals();

    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    /// A live root or descendant by name (first found, depth first), or null.
    GameObject* Find(std::string_view name) const;
    GameObject* FindTemplate(std::string_view name) const;
    template <class T>
    T* FindObjectOfType() const {
        for (GameObject* root : roots) {
            if (T* found = root->GetComponentInChildren<T>(false)) return found;
        }
        return nullptr;
    }
    /// Live objects (not templates, not yet removed).
    std::size_t objectCount() const { return liveCount; }
    const std::vector<GameObject*>& rootObjects() const { return roots; }

    // Engine-internal: hierarchy bookkeeping used by Transform and GameObject.
    std::vector<GameObject*>& RootListFor(const GameObject& object);
    void OnHierarchyActivationMaybeChanged(GameObject& object, bool wasActiveInHierarchy);
    void OnComponentAttached(Component& component);
    void SetEnabled(Component& component, bool enable);

private:
    struct PendingRemoval {
        Handle<GameObject> object;
        double dueTime;
    };

    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
    };

    template <class Hook>
    void RunTicks(Hook hook);
    GameObject* InstantiateAt(const GameObject& source, GameObject* parent, std::optional<Pose> pose);
    void TrackComponent(Component& component);
    void ForgetComponent(const Component& component);
    GameObject* AddObject(std::string name, GameObject* parent, bool isTemplate);
    GameObject* CopyHierarchy(const GameObject& source, GameObject* parent, CloneMap& map);
    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    void RequestRemoval(GameObject& object);
    void RemoveNow(GameObject& object);
    void DeleteObject(GameObject& object);
    void CompactComponentLists();
    void CompactPendingStarts();

    std::vector<std::unique_ptr<GameObject>> objects;  // owner of every object, templates included
    std::vector<GameObject*> roots;
    std::vector<GameObject*> templateRoots;
    std::vector<Component*> updateOrder;    // creation order; null once removed
    std::vector<Component*> pendingStarts;  // null once started or removed
    std::vector<PendingRemoval> pendingRemovals;
    std::vector<Component*> pendingComponentRemovals;
    std::size_t liveCount = 0;
    bool listsNeedCompaction = false;
};

/// The scene of the running engine.
Scene& CurrentScene();

/// Copies a template (or any object) into the scene; see Scene::Instantiate.
GameObject* Instantiate(const GameObject& source, GameObject* parent = nullptr);
GameObject* Instantiate(const GameObject& source, glm::vec3 position, glm::quat rotation, GameObject* parent = nullptr);
/// Removes the object at the end of the frame (after `delaySeconds` of game time); null is ignored.
void Destroy(GameObject* object, float delaySeconds = 0.0f);
void Destroy(Component* component);
/// Marks a root object to survive scene loads.
void DontDestroyOnLoad(GameObject* object);
