#pragma once

#include <type_traits>

#include "platform/core/Handle.h"
#include "platform/ui/Button.h"
#include "ui/Popup.h"
#include "ui/SoundManager.h"

/// Binds interface buttons to the operations of scene components, through handles: a press after the component
/// went does nothing.
namespace ButtonActions {

struct PressRule {
    bool click = false;        ///< the button sound before the operation, as most buttons do
    bool onceSettled = false;  ///< the target popup ignores presses while it grows in
};
/// For operations that click themselves, or that stay silent.
inline constexpr PressRule kSilent{};
inline constexpr PressRule kClicks{.click = true};
/// For popups that open by themselves under a finger tapping the machine.
inline constexpr PressRule kSilentOnceSettled{.onceSettled = true};
inline constexpr PressRule kClicksOnceSettled{.click = true, .onceSettled = true};

template <class T, class Owner>
void OnPress(Button& button, T& target, void (Owner::*action)(), PressRule rule = kSilent) {
    button.AddListener([handle = Handle<T>(&target), action, rule] {
        T* component = handle.Get();
        if (!component) return;
        if constexpr (std::is_base_of_v<Popup, T>) {
            if (rule.onceSettled && !component->IsSettled()) return;
        }
        if (rule.click) {
            if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonSound();
        }
        (component->*action)();
    });
}

}  // namespace ButtonActions
