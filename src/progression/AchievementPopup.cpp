#include "progression/AchievementPopup.h"

#include <cstddef>
#include <cstdint>

#include <fmt/format.h>

#include "analytics/SingularManager.h"
#include "backend/PlayfabManager.h"
#include "persistence/DataManager.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Text.h"
#include "progression/Achievement.h"
#include "ui/SoundManager.h"

namespace {

// What the requirements are weighed against: the collection, and the backend's last word on coins and level.
struct Progress {
    std::int64_t vehicles = 0;
    std::int64_t coins = 0;
    std::int64_t level = 0;
    bool known = false;  // without the backend manager nothing is known, so nothing is met
};

Progress CurrentProgress() {
    Progress progress;
    if (const DataManager* data = DataManager::Instance()) {
        progress.vehicles = static_cast<std::int64_t>(data->data.list_CollectedVehicleIndexes.size());
    }
    if (const PlayfabManager* backend = PlayfabManager::Instance()) {
        progress.coins = backend->playerCoins;
        progress.level = backend->playerLevel;
        progress.known = true;
    }
    return progress;
}

bool Met(const Achievement& entry, const Progress& progress) {
    return progress.known && progress.vehicles >= entry.requiredTrophyNeed &&
           progress.coins >= entry.requiredCoinNeed && progress.level >= entry.requiredLevelNeed;
}

// The first unlock on this device is reported once; the key is written only when the report went out, so a
// report that could not be made is made at the next opening.
void ReportFirstUnlock(std::int32_t achievementIndex) {
    const std::string key = AchievementPopup::ReportKey(achievementIndex);
    if (Preferences::GetInt(key) != 0) return;
    SingularManager* analytics = SingularManager::Instance();
    if (!analytics) return;
    analytics->CustomEvent(fmt::format("Achievement_{}_Unlocked", achievementIndex));
    Preferences::SetInt(key, 1);
}

}  // namespace

std::string AchievementPopup::ReportKey(std::int32_t achievementIndex) {
    return fmt::format("Achievement{}", achievementIndex);
}

void AchievementPopup::OnEnable() {
    Popup::OnEnable();
    Refresh();
}

void AchievementPopup::Refresh() {
    const PlayfabManager* backend = PlayfabManager::Instance();
    const std::size_t rows = backend ? backend->currentAchievements.size() : 0;
    const Progress progress = CurrentProgress();
    for (std::size_t i = 0; i < achievements.size(); ++i) {
        Achievement* entry = achievements[i].Get();
        if (!entry) continue;
        if (i >= rows) {
            // Fewer rows than entries: the rest stay locked, with nothing to ask for.
            entry->LockAchievement();
            if (Text* requirements = entry->lockText.Get()) requirements->text.clear();
            continue;
        }
        const PlayfabAchievementsData& row = backend->currentAchievements[i];
        entry->requiredTrophyNeed = row.trophyNeed;
        entry->requiredCoinNeed = row.coinNeed;
        entry->achievementIndex = row.Achievement;
        entry->requiredLevelNeed = row.levelNeed;
        entry->SetAchievement();
        if (!Met(*entry, progress)) {
            entry->LockAchievement();
            continue;
        }
        entry->UnlockAchievement();
        ReportFirstUnlock(entry->achievementIndex);
    }
}

void AchievementPopup::Close() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonSound();
    Popup::Close();
}
