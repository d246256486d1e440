#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

class CanvasGroup;
class Graphic;
class RectTransform;
class Slider;
class Tween;

/// Tweens of interface values, made like those of Tweens.h; each targets the component it moves, so it is
/// dropped quietly when that component or its object goes. Scale and rotation of an element are its
/// Transform's: use Tweens::Scale and Tweens::LocalRotation.
namespace Tweens {

Tween& AnchorPos(RectTransform& element, glm::vec2 end, float duration);
/// The group's opacity.
Tween& Fade(CanvasGroup& group, float end, float duration);
Tween& Value(Slider& slider, float end, float duration);
Tween& Color(Graphic& graphic, glm::vec4 end, float duration);

}  // namespace Tweens
