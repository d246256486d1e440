#include "ui/ToastMessage.h"

namespace {
constexpr float kToastHoldSeconds = 4.0f;
constexpr float kToastFadeSeconds = 0.5f;
constexpr float kCoinToastHoldSeconds = 2.5f;
constexpr float kCoinToastFadeSeconds = 0.5f;
}  // namespace

void ToastMessage::Awake() { RegisterInstance(this); }

void ToastMessage::PlayToastMessage(const std::string& text) {
    toastMessage = text;
    StartCoroutine(EndToast());
}

// An earlier message's end is not cancelled: it hides a newer message that came within its hold time.
Routine ToastMessage::EndToast() {
    co_await WaitRealtime(kToastHoldSeconds);
    co_await WaitRealtime(kToastFadeSeconds);
    toastMessage.clear();
}

void ToastMessage::PlayCoinToastMessage(const std::string& text) {
    if (isPlaying) return;
    isPlaying = true;
    coinToastMessage = text;
    StartCoroutine(EndCoinToast());
}

// Real time: a paused game still lets the toast go.
Routine ToastMessage::EndCoinToast() {
    co_await WaitRealtime(kCoinToastHoldSeconds);
    co_await WaitRealtime(kCoinToastFadeSeconds);
    coinToastMessage.clear();
    isPlaying = false;
}
