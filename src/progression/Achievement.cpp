/*
 * Shows one achievement entry: its title, its lock and the text of its three requirements. The
 * requirement fields must be filled before SetAchievement, which formats them and turns the lock
 * on, so an unlock has to come after it.
 */
#include "progression/Achievement.h"

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

void Achievement::Awake() {
    if (Text* title = achievementText.Get()) title->text = achievementLabel;
}

void Achievement::SetAchievement() {
    LockAchievement();
    if (Text* requirements = lockText.Get()) {
        requirements->text = fmt::format("COLLECT {} CARS\n<color=#FF812F>HAVE {} COINS</color>\nREACH LEVEL {}",
                                         requiredTrophyNeed, requiredCoinNeed, requiredLevelNeed);
    }
}

void Achievement::UnlockAchievement() {
    if (GameObject* lock = lockObject.Get()) lock->SetActive(false);
}

void Achievement::LockAchievement() {
    if (GameObject* lock = lockObject.Get()) lock->SetActive(true);
}
