#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/IconKind.h"

class CanvasGroup;
class ParticleBurst;
class Text;

/// Short messages over the game scene, on two independent channels. The general channel always shows the newest
/// message; the coin channel shows one coin-streak message at a time and drops calls while it shows. Each message
/// pops in, bursts its particles and fades out by itself; the timing runs on real time, so a paused game still
/// lets a toast go.
class ToastMessage final : public ComponentT<ToastMessage>, public SingleInstance<ToastMessage> {
public:
    Handle<Text> toastMessage;        ///< general channel: the text, scaled in
    Handle<CanvasGroup> canvasGroup;  ///< general channel: the container, shown and hidden whole
    Handle<ParticleBurst> particle;   ///< general channel: played once the text has popped in
    Handle<Text> coinToastMessage;    ///< coin channel
    Handle<CanvasGroup> coinCanvasGroup;
    Handle<ParticleBurst> coinParticle;
    bool isPlaying = false;  ///< a coin toast is on screen (showing or fading)

    static constexpr float kPopInSeconds = 1.0f;
    static constexpr float kToastFadeDelaySeconds = 4.0f;  ///< from the call to the start of the fade
    static constexpr float kCoinToastFadeDelaySeconds = 2.5f;
    static constexpr float kFadeSeconds = 0.5f;

    /// Shows `text` on the general channel at once. An earlier message's fade is not cancelled: it hides a
    /// newer message that came within its 4 seconds.
    void PlayToastMessage(const std::string& text);
    /// Shows `text` on the general channel as PlayToastMessage does, without the burst: news, not a reward.
    void PlayNotice(const std::string& text);
    /// Shows `text` on the coin channel, unless a coin toast is already on screen.
    void PlayCoinToastMessage(const std::string& text);

    /// What a general toast's burst throws: gems for bills and dollars, coins for coins, plain sparkles for the
    /// rest, so that a burst never shows a currency the message does not pay.
    static IconKind ParticlesFor(const std::string& text);

protected:
    void Awake() override;

private:
    static void PopIn(const Handle<Text>& label, const Handle<CanvasGroup>& group, const Handle<ParticleBurst>& burst,
                      const std::string& text);
    /// After `delaySeconds`, fades `group` out, switches it off, then runs `ended`.
    void FadeOutAfter(float delaySeconds, const Handle<CanvasGroup>& group, std::function<void()> ended);
};
