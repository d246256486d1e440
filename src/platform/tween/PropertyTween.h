#pragma once

#include <functional>

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

/// Moves a value of type T (float, glm::vec2, glm::vec3, glm::vec4 colour, glm::quat) from the value it has when
/// the tween begins to `end`, through a getter and a setter. Quaternions turn the short way (slerp); relative
/// rotations compose (start * end).
template <class T>
class PropertyTween final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    PropertyTween(Getter getter, Setter setter, T end, float duration);

private:
    void Begin() override;
    void Move(float from, float to, bool entering, bool fireCallbacks) override;
    void ApplyFrom() override;

    Getter getter;
    Setter setter;
    T startValue{};
    T endValue;
    bool startKnown = false;  // From() fixed the start before the tween began
};

extern template class PropertyTween<float>;
extern template class PropertyTween<glm::vec2>;
extern template class PropertyTween<glm::vec3>;
extern template class PropertyTween<glm::vec4>;
extern template class PropertyTween<glm::quat>;
