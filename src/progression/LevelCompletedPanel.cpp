/*
 * Offers the coin reward of a completed level and queues levels that complete meanwhile. Enabling
 * the panel works out the amount from currentLevel, Collect pays that amount and closes, and
 * disabling it schedules the next waiting level.
 */
#include "progression/LevelCompletedPanel.h"

#include <fmt/format.h>

#include "machine/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "progression/LevelTable.h"
#include "ui/ToastMessage.h"

void LevelCompletedPanel::OnEnable() {
    const auto& table = LevelTable::Current();
    if (const PlayfabLevelData* row = LevelTable::Find(table, currentLevel)) {
        isFound = true;
        // Kept in the field so that Collect pays exactly the sum shown in the text.
        amount = row->Reward;
    } else if (!isFound) {
        // An empty table has no first row to fall back on: nothing to pay.
        amount = table.empty() ? 0 : table.front().Reward;
    }
    if (Text* label = coinText.Get()) {
        label->text = fmt::format(
            "<size=55><color=#FAFF40>Congratulations!</color></size> \nYou earned "
            "<size=45><color=#4FFF2F>{}</color></size> "
            "coins",
            amount);
    }
    Popup::OnEnable();
}

void LevelCompletedPanel::OpenForLevel(std::int32_t level) {
    // The queue is tested too: between two openings the panel is inactive, and a new level must
    // not overtake those already waiting.
    if (gameObject().activeSelf() || !waitingLevels.empty()) {
        waitingLevels.push_back(level);
        return;
    }
    currentLevel = level;
    gameObject().SetActive(true);
}

// Real time, as the first opening: a paused game still offers the rest.
void LevelCompletedPanel::OnDisable() {
    if (waitingLevels.empty() || gameObject().isDestroyed()) return;
    Tweens::DelayedCall(
        kNextLevelSeconds, [this] { OpenNextWaiting(); }, true)
        .SetTarget(this);
}

void LevelCompletedPanel::OpenNextWaiting() {
    if (gameObject().activeSelf() || waitingLevels.empty()) return;
    // The level is set before activation, since OnEnable reads it to find the reward.
    currentLevel = waitingLevels.front();
    waitingLevels.pop_front();
    gameObject().SetActive(true);
}

void LevelCompletedPanel::Collect() {
    if (GameManager* game = GameManager::Instance()) game->AddCoins(amount, false);
    if (ToastMessage* toast = ToastMessage::Instance())
        toast->PlayToastMessage(fmt::format("Earned +{} coins!", amount));
    Close();
}
