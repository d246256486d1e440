#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"

/// Runs its click actions when the pointer goes down and comes up again on it (or on an element below it that
/// has no button of its own). While held it shrinks a little; while it cannot be clicked it and everything below
/// it look greyed.
class Button final : public ComponentT<Button> {
public:
    bool interactable = true;
    float pressedScale = 0.92f;  ///< scale of the element while held

    /// Adds a click action; actions run in the order added.
    void AddListener(std::function<void()> action);
    void RemoveAllListeners();
    /// Runs the click actions now, as a click would.
    void Click();

    /// `interactable`, and every CanvasGroup above lets the pointer act.
    bool IsInteractableInHierarchy() const;
    /// Held down by the pointer at the moment.
    bool isPressed() const { return pressed; }

private:
    friend class UiSystem;

    std::vector<std::function<void()>> actions;
    bool pressed = false;
};
