#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

void Button::AddListener(std::function<void()> action) { actions.push_back(std::move(action)); }

void Button::RemoveAllListeners() { actions.clear(); }

void Button::Click() {
    // An action may add or remove listeners, or remove this button: run the list as it was.
    const std::vector<std::function<void()>> running = actions;
    for (const auto& action : running) action();
}

bool Button::IsInteractableInHierarchy() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const GameObject* node = &gameObject(); node; node = node->transform().parent()) {
        if (const CanvasGroup* group = node->GetComponent<CanvasGroup>(); group && !group->interactable) return false;
    }
    return true;
}
