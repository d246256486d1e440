#pragma once

#include <array>
#include <cstdint>

#include <glm/vec4.hpp>

class GameObject;
class Scene;

/// The reward popups on the shared popup card, each built closed: the out-of-coins offer, the periodic coin
/// gift with its two panels and its timer, and the coin rules.
class RewardPopupsLayout {
public:
    /// What the win trough pays for one kind of coin, as the rules tell it.
    struct PayoutRule {
        const char* tag;  ///< the coin's object tag
        const char* name;
        std::int32_t coins;
        std::int32_t xp;
        const char* bonus;  ///< what it does besides paying; empty for none
        float goldSize;     ///< drawn as the gold coin this large; 0: as a coloured coin
        glm::vec4 tint{1.0f};
        const char* mark = "";  ///< on the coloured coin's face
    };
    static const std::array<PayoutRule, 8> kPayoutRules;

    /// The out-of-coins offer; the machine opens it.
    static GameObject* BuildNeedyCoin(Scene& scene, GameObject* canvas);
    /// The coin gift and the controller that opens it.
    static void BuildCoinGift(Scene& scene, GameObject* canvas);
    static GameObject* BuildCoinRules(Scene& scene, GameObject* canvas);
};
