#include "rewards/CoinRewardController.h"

#include "backend/PlayfabManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "rewards/CoinReward.h"

void CoinRewardController::Start() {
    if (const PlayfabManager* backend = PlayfabManager::Instance()) {
        const auto& settings = backend->playfabGameSettings;
        min = settings.coinRewardMin;
        max = settings.coinRewardMax;
        timer = static_cast<float>(settings.coinRewardFrequency);
    }
    // Real time: a slowed or paused game clock does not hold the start back. The target drops the call if the
    // controller goes first.
    Tweens::DelayedCall(
        kStartDelaySeconds, [this] { isStarted = true; }, true)
        .SetTarget(this);
}

void CoinRewardController::Update() {
    if (!isStarted) return;
    interval += Time::deltaTime();
    if (interval < timer) return;
    interval = kParked;
    if (CoinReward* gift = popup.Get(); gift && !gift->gameObject().activeSelf()) gift->gameObject().SetActive(true);
}
