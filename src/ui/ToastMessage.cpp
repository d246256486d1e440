#include "ui/ToastMessage.h"

namespace {
constexpr float kCoinToastHoldSeconds = 2.5f;
constexpr float kCoinToastFadeSeconds = 0.5f;
}  // namespace

void ToastMessage::Awake() { RegisterInstance(this); }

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
