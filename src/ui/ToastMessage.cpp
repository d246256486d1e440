/*
 * Both channels run the same two steps: PopIn sets the text and shows the container, then
 * FadeOutAfter schedules its hiding. The callbacks hold handles and look them up again when they
 * run, since the objects may be gone by then. The coin channel adds a gate, isPlaying, which is
 * set when a message is accepted and cleared once its fade has ended.
 */
#include "ui/ToastMessage.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ParticleBurst.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

// Looks for the words anywhere in the text, whatever their case, and dollars win over coins:
// "Dollar coins" gives Gem.
IconKind ToastMessage::ParticlesFor(const std::string& text) {
    std::string folded(text.size(), ' ');
    // The cast to unsigned char matters: std::tolower is undefined for the negative values a char
    // may hold.
    std::transform(text.begin(), text.end(), folded.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    const auto says = [&folded](std::string_view word) { return folded.find(word) != std::string::npos; };
    if (says("dollar") || says("bill")) return IconKind::Gem;
    if (says("coin")) return IconKind::Coin;
    return IconKind::Circle;
}

void ToastMessage::Awake() { RegisterInstance(this); }

void ToastMessage::PlayToastMessage(const std::string& text) {
    if (ParticleBurst* burst = particle.Get()) burst->icon = ParticlesFor(text);
    PopIn(toastMessage, canvasGroup, particle, text);
    FadeOutAfter(kToastFadeDelaySeconds, canvasGroup, {});
}

void ToastMessage::PlayNotice(const std::string& text) {
    // The empty burst handle makes the pop-in's completion do nothing.
    PopIn(toastMessage, canvasGroup, {}, text);
    FadeOutAfter(kToastFadeDelaySeconds, canvasGroup, {});
}

void ToastMessage::PlayCoinToastMessage(const std::string& text) {
    if (isPlaying) return;
    isPlaying = true;
    PopIn(coinToastMessage, coinCanvasGroup, coinParticle, text);
    const Handle<ToastMessage> self(this);
    // A message accepted at 0 s starts to fade at 2.5 s and frees the channel at 3 s.
    FadeOutAfter(kCoinToastFadeDelaySeconds, coinCanvasGroup, [self] {
        if (ToastMessage* toast = self.Get()) toast->isPlaying = false;
    });
}

void ToastMessage::PopIn(const Handle<Text>& label, const Handle<CanvasGroup>& group,
                         const Handle<ParticleBurst>& burst, const std::string& text) {
    if (Text* message = label.Get()) {
        // Shrunk before the container is switched on, so the new text never shows at full size
        // ahead of its pop-in.
        message->transform().SetLocalScale(glm::vec3(0.0f));
        message->text = text;
    }
    if (CanvasGroup* container = group.Get()) {
        // An earlier fade leaves the alpha at 0, which would keep the new message invisible.
        container->alpha = 1.0f;
        container->gameObject().SetActive(true);
    }
    if (Text* message = label.Get()) {
        Tweens::Scale(message->transform(), 1.0f, kPopInSeconds)
            .SetEase(Ease::OutBack)
            .SetUpdate(true)
            .OnComplete([burst] {
                if (ParticleBurst* particles = burst.Get()) particles->Play();
            });
    }
}

void ToastMessage::FadeOutAfter(float delaySeconds, const Handle<CanvasGroup>& group, std::function<void()> ended) {
    const auto fade = [group, ended = std::move(ended)] {
        const auto hide = [group, ended] {
            if (CanvasGroup* container = group.Get()) container->gameObject().SetActive(false);
            if (ended) ended();
        };
        CanvasGroup* container = group.Get();
        // Without a container there is nothing to fade, yet `ended` must still run, or isPlaying
        // would stay set and block later coin messages.
        if (!container) {
            hide();
            return;
        }
        Tweens::Fade(*container, 0.0f, kFadeSeconds).SetUpdate(true).OnComplete(hide);
    };
    Tweens::DelayedCall(delaySeconds, fade, true).SetTarget(this);
}
