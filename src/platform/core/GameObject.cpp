/*
 * Keeps a node's activation flag and its components, and tells the owning scene of changes to
 * either, so that the scene can react to them.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Scene.h"

GameObject::GameObject(Scene& scene, std::string objectName, bool isTemplate)
    : name(std::move(objectName)), owningScene(&scene), transformData(*this), templateObject(isTemplate) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    if (templateObject) return false;
    for (const GameObject* node = this; node; node = node->transformData.parent()) {
        if (!node->isActiveSelf) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (isActiveSelf == active) return;
    // Read before the flag changes, as the scene is handed the old state to compare with. Under an
    // inactive parent it is false before and after.
    const bool wasActive = activeInHierarchy();
    isActiveSelf = active;
    if (!templateObject && !destroyRequested) owningScene->OnHierarchyActivationMaybeChanged(*this, wasActive);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    LB_ASSERT(component && !component->owner);
    component->owner = this;
    Component* attached = component.get();
    // Owner and list entry are both in place before the scene is told, so code run from that call
    // can already find the component.
    componentList.push_back(std::move(component));
    owningScene->OnComponentAttached(*attached);
    return attached;
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (GameObject* child : transformData.children()) {
        if (child->name == childName) return child;
    }
    return nullptr;
}
