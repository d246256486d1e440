#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class GameObject;
class Text;

/// One entry of the achievements panel: a title, and a lock with the three requirements over it until they are
/// met. The panel copies the requirements in from the configuration each time it opens.
class Achievement final : public ComponentT<Achievement> {
public:
    std::int32_t achievementIndex = 0;    ///< from its configuration row; names its preference key and its event
    std::int32_t requiredTrophyNeed = 0;  ///< vehicles that must have been collected
    std::int32_t requiredCoinNeed = 0;    ///< coins the backend must know the player holds
    std::int32_t requiredLevelNeed = 0;   ///< level the backend must know the player reached
    std::string achievementLabel;         ///< the title, set with the scene
    Handle<Text> achievementText;         ///< shows the title
    Handle<GameObject> lockObject;        ///< visible while locked
    Handle<Text> lockText;                ///< the requirements, on the lock

    /// Shows the lock and writes the requirements on it.
    void SetAchievement();
    void UnlockAchievement();
    void LockAchievement();

protected:
    void Awake() override;
};
