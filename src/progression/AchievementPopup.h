#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "ui/Popup.h"

class Achievement;

/// The achievements panel. Each opening copies the tier's thresholds into its entries and decides every entry
/// afresh from the collected vehicles and the coins and level the backend last reported: an entry whose
/// requirements are no longer met locks again. The first unlock of an achievement on the device is reported
/// once, and remembered under its preference key.
class AchievementPopup final : public ComponentT<AchievementPopup, Popup> {
public:
    /// The entries in display order; configuration row i sets entry i. Entries without a row stay locked.
    std::vector<Handle<Achievement>> achievements;

    /// "Achievement" and the index: 1 once the unlock has been reported.
    static std::string ReportKey(std::int32_t achievementIndex);

    /// Clicks, then closes the panel.
    void Close() override;

protected:
    void OnEnable() override;

private:
    void Refresh();
};
