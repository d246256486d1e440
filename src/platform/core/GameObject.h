#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class Scene;

/// A node of the scene: name, tag, layer, activation, a Transform and components. The Scene owns it.
class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";  ///< compared exactly
    int layer = 0;                 ///< 0..31, for physics masks

    GameObject(Scene& scene, std::string name, bool isTemplate);
    GameObject(const GameObject&) = delete;
    ~GameObject() override;

    Transform& transform() { return transformData; }
    const Transform& transform() const { return transformData; }
    Scene& scene() const { return *owningScene; }

    bool activeSelf() const { return isActiveSelf; }
    /// Active itself and every ancestor; a template never is.
    bool activeInHierarchy() const;
    /// Runs OnEnable/OnDisable (and a first Awake) on the components whose hierarchy activity changes.
    void SetActive(bool active);

    /// Held by the scene as a source for Instantiate; never ticked, never simulated.
    bool isTemplate() const { return templateObject; }
    /// Destroy was called and removal is pending at the end of the frame: it takes part in nothing any more.
    bool isDestroyed() const { return destroyRequested; }
    bool CompareTag(std::string_view other) const { return tag == other; }

    /// Adds a component; on an active object its Awake and OnEnable run at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AttachComponent(std::unique_ptr<Component> component);

    /// The first component of type T, or null. Components removed with Destroy(component) are skipped.
    template <class T>
    T* GetComponent() const {
        for (const auto& component : componentList) {
            if (component->destroyed) continue;
            if (T* typed = dynamic_cast<T*>(component.get())) return typed;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : componentList) {
            if (component->destroyed) continue;
            if (T* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
        }
        return found;
    }
    /// Depth first from this object; inactive objects only with `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy() && !isTemplate()) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (const GameObject* child : transformData.children()) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& found, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy() && !isTemplate()) return;
        for (T* own : GetComponents<T>()) found.push_back(own);
        for (const GameObject* child : transformData.children()) child->GetComponentsInChildren(found, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* node = this; node; node = node->transformData.parent()) {
            if (T* found = node->GetComponent<T>()) return found;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return componentList; }
    /// The first direct child with this name, or null.
    GameObject* FindChild(std::string_view childName) const;

private:
    friend class Scene;

    Scene* owningScene;
    Transform transformData;
    std::vector<std::unique_ptr<Component>> componentList;
    bool isActiveSelf = true;
    bool templateObject = false;
    bool destroyRequested = false;
    bool persistent = false;  // survives scene loads (roots only)
    std::size_t storeIndex = 0;  // position in the scene's owner list
};
