#include "platform/ui/UiTweens.h"

#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

// The lambdas hold the component by pointer: the tween targets that component and never calls them once it is gone.
namespace Tweens {

Tween& AnchorPos(RectTransform& element, glm::vec2 end, float duration) {
    RectTransform* const e = &element;
    return To([e] { return e->anchoredPosition; }, [e](glm::vec2 v) { e->anchoredPosition = v; }, end, duration, e);
}

Tween& Fade(CanvasGroup& group, float end, float duration) {
    CanvasGroup* const g = &group;
    return To([g] { return g->alpha; }, [g](float v) { g->alpha = v; }, end, duration, g);
}

Tween& Value(Slider& slider, float end, float duration) {
    Slider* const s = &slider;
    return To([s] { return s->value(); }, [s](float v) { s->SetValue(v); }, end, duration, s);
}

Tween& Color(Graphic& graphic, glm::vec4 end, float duration) {
    Graphic* const g = &graphic;
    return To([g] { return g->color; }, [g](glm::vec4 v) { g->color = v; }, end, duration, g);
}

}  // namespace Tweens
