#include "ui/AnimUIMove.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

void AnimUIMove::Awake() { rect = gameObject().GetComponent<RectTransform>(); }

void AnimUIMove::OnEnable() { StartAnimation(); }

// A slide started again takes over from one still under way, instead of both pulling at the element.
void AnimUIMove::StartAnimation() { StartCoroutine(Slide(++slides)); }

Routine AnimUIMove::Slide(int slide) {
    co_await NextFrame();
    RectTransform* element = rect.Get();
    if (!element || slide != slides) co_return;
    Tweens::KillTweensOf(*element);
    element->anchoredPosition = posFrom;
    co_await Wait(kStartDelaySeconds);
    RectTransform* shown = rect.Get();
    if (shown && slide == slides) Tweens::AnchorPos(*shown, posTo, timeMove).SetEase(ease);
}
