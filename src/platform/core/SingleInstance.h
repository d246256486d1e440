#pragma once

#include "platform/core/Handle.h"

/// The scene-wide single instance of a manager: `GameManager::Instance()`. The manager registers itself in
/// Awake; the reference reads null once the manager's object is gone.
template <class T>
class SingleInstance {
public:
    static T* Instance() { return instance.Get(); }

protected:
    void RegisterInstance(T* self) { instance = Handle<T>(self); }

private:
    static inline Handle<T> instance;
};
