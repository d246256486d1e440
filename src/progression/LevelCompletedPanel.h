#pragma once

#include <cstdint>
#include <deque>

#include "platform/core/Handle.h"
#include "ui/Popup.h"

class Text;

/// Pays the coin reward of the level just completed. The level-up opens it; the player collects or closes it. Levels
/// completed while it is open wait their turn, so every level's reward is offered once, in order.
class LevelCompletedPanel final : public ComponentT<LevelCompletedPanel, Popup> {
public:
    std::int32_t currentLevel = 0;  ///< the level just completed, set before activation
    std::int32_t amount = 0;        ///< the reward worked out on activation, paid by Collect
    Handle<Text> coinText;          ///< the congratulation
    /// Set once an activation found its level in the table; from then on a missing level keeps the last amount.
    bool isFound = false;

    static constexpr float kPanelFadeSeconds = 0.3f;
    /// Real seconds from one level's panel closing to the next waiting level's opening.
    static constexpr float kNextLevelSeconds = 0.5f;

    /// Opens for `level`; while it is open for another level (or others wait), `level` waits its turn.
    void OpenForLevel(std::int32_t level);
    /// Pays `amount` into the wallet with a toast, then closes. Close alone pays nothing.
    void Collect();

protected:
    void OnEnable() override;
    void OnDisable() override;
    float fadeSeconds() const override { return kPanelFadeSeconds; }

private:
    void OpenNextWaiting();

    std::deque<std::int32_t> waitingLevels;  // completed while the panel was open, oldest first
};
