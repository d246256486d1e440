/*
 * Passes a component's requests on: enabling to its scene, routines and delayed calls to the
 * current engine's scheduler, with the component itself as the key for stopping them together. An
 * Engine must exist for the scheduler calls, and transform needs an owner.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

// A copy is a fresh, unattached component with the same configuration.
Component::Component(const Component& other) : Object(other), isEnabled(other.isEnabled) {}

Component::~Component() = default;

Transform& Component::transform() const { return owner->transform(); }

void Component::SetEnabled(bool enable) {
    if (owner) {
        // Attached, the switch goes through the scene because it has to run OnEnable or OnDisable;
        // unattached, just the flag changes.
        owner->scene().SetEnabled(*this, enable);
    } else {
        isEnabled = enable;
    }
}

bool Component::isActiveAndEnabled() const { return isEnabled && owner && owner->activeInHierarchy(); }

RoutineId Component::StartCoroutine(Routine routine) {
    // Like a deactivated object, a component that cannot run routines drops them.
    if (!owner || !owner->activeInHierarchy() || destroyed || owner->isDestroyed()) return 0;
    return Engine::Current().scheduler().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) { Engine::Current().scheduler().Stop(id); }

void Component::StopAllCoroutines() { Engine::Current().scheduler().StopAll(*this); }

void Component::Invoke(std::function<void()> action, float delaySeconds) {
    // The scheduler takes a due time, not a delay: 2 seconds asked for at time 10 means 12.
    Engine::Current().scheduler().Invoke(*this, std::move(action), Time::time() + delaySeconds);
}

void Component::CancelInvoke() { Engine::Current().scheduler().CancelInvokes(*this); }
