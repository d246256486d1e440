/*
 * Animates one value between two ends. Begin reads the start through the getter, unless ApplyFrom
 * has already fixed both ends, and each Move writes a value computed from the absolute position,
 * so steps build up no error.
 */
#include "platform/tween/PropertyTween.h"

namespace {

// Written as a weighted sum rather than a + (b - a) * t so both ends are hit exactly.
template <class T>
T Interpolate(T start, T end, float progress) {
    return start * (1.0f - progress) + end * progress;
}

glm::quat Interpolate(glm::quat start, glm::quat end, float progress) {
    if (progress == 0.0f) return start;
    // Slerp may negate the end to turn the short way, so the end itself is returned here.
    if (progress == 1.0f) return end;
    return glm::slerp(start, end, progress);
}

template <class T>
T Offset(T start, T offset) {
    return start + offset;
}

glm::quat Offset(glm::quat start, glm::quat offset) { return start * offset; }

}  // namespace

template <class T>
PropertyTween<T>::PropertyTween(Getter get, Setter set, T end, float duration)
    : Tween(duration, Ease::OutQuad), getter(std::move(get)), setter(std::move(set)), endValue(end) {}

template <class T>
void PropertyTween<T>::Begin() {
    // ApplyFrom has already applied any offset; going on would add it twice.
    if (startKnown) return;
    startValue = getter();
    if (isRelative()) endValue = Offset(startValue, endValue);
}

template <class T>
void PropertyTween<T>::Move(float, float to, bool, bool) {
    const float progress = duration() > 0.0f ? Evaluate(ease(), to / duration()) : 1.0f;
    setter(Interpolate(startValue, endValue, progress));
}

template <class T>
void PropertyTween<T>::ApplyFrom() {
    if (hasBegun()) return;
    const T current = getter();
    // With a current value of 5 and an end of 2, play runs from 2 to 5, or from 7 to 5 when
    // relative. The relative flag is read now, so it must be set before From.
    startValue = isRelative() ? Offset(current, endValue) : endValue;
    endValue = current;
    startKnown = true;
    setter(startValue);
}

template class PropertyTween<float>;
template class PropertyTween<glm::vec2>;
template class PropertyTween<glm::vec3>;
template class PropertyTween<glm::vec4>;
template class PropertyTween<glm::quat>;
