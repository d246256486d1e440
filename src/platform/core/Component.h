#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class Collision;
class GameObject;
class Transform;

/// Maps each object of an Instantiate source to its copy, so a copy's references into its own hierarchy
/// can be pointed at the copy.
class CloneMap {
public:
    void Add(const Object* source, Object* copy) { copies[source] = copy; }
    /// The copy of `source`, or `source` itself when it lies outside the copied hierarchy.
    template <class T>
    Handle<T> Remap(Handle<T> handle) const {
        T* object = handle.Get();
        const auto found = copies.find(object);
        return found == copies.end() ? handle : Handle<T>(static_cast<T*>(found->second));
    }

private:
    std::unordered_map<const Object*, Object*> copies;
};

/// Behaviour attached to a GameObject. Public fields are configuration set by the scene builder; the engine
/// calls the lifecycle hooks in the frame order of the engine layer.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;

    /// An enabled component on an active object receives Update; switching it runs OnEnable/OnDisable.
    bool enabled() const { return isEnabled; }
    void SetEnabled(bool enable);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Runs the routine up to its first suspension now, then resumes it each frame until it ends.
    /// Stopped when the object is deactivated or removed.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    /// Calls `action` after `delaySeconds` of game time, unless this component is removed first.
    void Invoke(std::function<void()> action, float delaySeconds);
    void CancelInvoke();

    /// Deep copy for Instantiate; ComponentT implements it.
    virtual std::unique_ptr<Component> Clone() const = 0;
    /// Points references into the copied hierarchy at their copies; called on each copy after cloning.
    virtual void RemapReferences(const CloneMap& map) {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    /// Before each physics step, so what it moves moves by the step's time whatever the frame's length. A frame
    /// runs none, one or a few.
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    /// Destroy was called on this object: from now on it must cause no effects (physics leaves the world here).
    virtual void OnRemovalRequested() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class ComponentEvents;

    GameObject* owner = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed = false;
    std::size_t updateSlot = 0;  // position in the scene's update order
    std::size_t startSlot = 0;   // position in the scene's waiting starts, while it waits
};

/// Gives a component class its Clone: `class Coin final : public ComponentT<Coin> { ... };`
template <class Derived, class Base = Component>
class ComponentT : public Base {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

/// Lets the engine's own systems (physics, interface) deliver lifecycle events.
class ComponentEvents {
public:
    static void CollisionEnter(Component& component, const Collision& collision) {
        component.OnCollisionEnter(collision);
    }
};
