/*
 * Copies numbers from the managers that own them into labels and the level bar, and turns button
 * presses into a click sound followed by an opened panel or a rewarded advert. Managers and
 * widgets are looked up at each use and tested for null, so a missing one skips the work that
 * needs it. A reward is a lambda handed to AdManager that runs later or not at all, which is why
 * it finds its targets when it runs instead of when the button is pressed.
 */
#include "ui/UIManager.h"

#include <fmt/format.h>

#include "ads/AdManager.h"
#include "machine/CoinParent.h"
#include "machine/GameManager.h"
#include "persistence/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"  // Slider.h needs it complete
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progression/LevelManager.h"
#include "ui/SoundManager.h"
#include "ui/ToastMessage.h"

namespace {

constexpr int kFreeGemsMin = 1;
constexpr int kFreeGemsEnd = 3;  // 1 or 2

void SetLabel(const Handle<Text>& label, std::int32_t value) {
    if (Text* text = label.Get()) text->text = fmt::format("{}", value);
}

void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonSound();
}

// Without an AdManager the reward is dropped and never runs; the button has then only clicked.
void ShowRewardedAd(AdManager::RewardCallback reward) {
    if (AdManager* ads = AdManager::Instance()) ads->ShowRewardedAd(std::move(reward));
}

// Null when there is no GameManager or its handle is empty, so callers test the result.
CoinParent* CoinHandler() {
    const GameManager* game = GameManager::Instance();
    return game ? game->coinHandler.Get() : nullptr;
}

}  // namespace

void UIManager::Awake() { RegisterInstance(this); }

void UIManager::Start() {
    UpdateCoinAmount();
    UpdateDiamondAmount();
    UpdateSliderValue();
    StartCoroutine(Pulse());
}

void UIManager::UpdateCoinAmount() {
    if (const GameManager* game = GameManager::Instance()) SetLabel(txt_Coins, game->coins);
}

void UIManager::UpdateDiamondAmount() {
    if (const DataManager* data = DataManager::Instance()) SetLabel(txt_Gems, data->gems);
}

void UIManager::UpdateSliderValue() {
    const LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    if (Slider* bar = slider_Level.Get()) {
        // The maximum goes in first so that SetValue works against the new range, as when the
        // points are already past the old maximum.
        bar->maxValue = static_cast<float>(levels->pointsToRequireNextLevel);
        bar->SetValue(static_cast<float>(levels->currentPoints));
    }
    SetLabel(txt_Level, levels->currentLevel);
}

void UIManager::LevelSet() {
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    // Comes before the redraw, which reads the requirement this call renews.
    levels->GetLevelXP();
    UpdateSliderValue();
}

void UIManager::UpdateNextCoinTimer(std::int32_t timeRemaining) {
    Text* label = txt_TimeForNextCoin.Get();
    if (!label) return;
    // Called every frame: reuse the label's storage rather than building a new string.
    label->text.clear();
    // Pads to two digits and cuts nothing: 7 gives "07" and 125 stays "125".
    fmt::format_to(std::back_inserter(label->text), "Regen in : {:02}", timeRemaining);
}

void UIManager::Open(const Handle<GameObject>& panel) {
    PlayButtonSound();
    if (GameObject* object = panel.Get()) object->SetActive(true);
}

void UIManager::OnClick_Cabinet() { Open(panel_Cabinet); }
void UIManager::OnClick_Boosts() { Open(panel_Boosts); }
void UIManager::OnClick_CoinShop() { Open(panel_Coins); }
void UIManager::OnClick_Shop() { Open(panel_Shop); }
void UIManager::OnClick_Settings() { Open(panel_Settings); }
void UIManager::OnClick_FortuneWheel() { Open(panel_fortuneWheel); }
void UIManager::OnClick_Achievements() { Open(panel_Achievements); }
void UIManager::OnClick_CoinRules() { Open(panel_coinRules); }

void UIManager::CloseBoostsAndDropForAd(void (CoinParent::*drop)()) {
    PlayButtonSound();
    // The closure holds its own copy of the handle and not `this`, so it does not depend on this
    // component when the advert ends.
    const Handle<GameObject> boosts = panel_Boosts;
    ShowRewardedAd([boosts, drop] {
        if (GameObject* panel = boosts.Get()) panel->SetActive(false);
        if (CoinParent* coins = CoinHandler()) (coins->*drop)();
    });
}

void UIManager::OnClick_GiantCoin() { CloseBoostsAndDropForAd(&CoinParent::SpawnBigCoin); }
void UIManager::OnClick_XPCoin() { CloseBoostsAndDropForAd(&CoinParent::SpawnXPCoin); }

void UIManager::OnClick_FreeDollar() {
    PlayButtonSound();
    ShowRewardedAd([] {
        // Drawn when the reward arrives; one draw feeds both the balance and the toast, so they
        // agree.
        const int gems = Random::Range(kFreeGemsMin, kFreeGemsEnd);
        if (DataManager* data = DataManager::Instance()) data->AddGems(gems);
        if (ToastMessage* toast = ToastMessage::Instance()) {
            toast->PlayToastMessage(fmt::format("Earned +{} Dollars!", gems));
        }
    });
}

// Every listed element takes part in the draw, the last one included.
Routine UIManager::Pulse() {
    while (true) {
        if (!animationObjects.empty()) {
            // The upper end is exclusive: four elements give 0 to 3, a valid index.
            const int pick = Random::Range(0, static_cast<int>(animationObjects.size()));
            if (GameObject* element = animationObjects[static_cast<std::size_t>(pick)].Get()) {
                Tweens::PunchScale(element->transform(), glm::vec3(kPulseScale), kPulseSeconds, kPulseVibrato, 1.0f);
            }
        }
        // Stands outside the test for an empty list: without a wait on every pass, an empty list
        // would loop forever and never hand control back.
        co_await Wait(kPulseIntervalSeconds);
    }
}
