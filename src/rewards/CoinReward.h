#pragma once

#include <cstdint>

#include "platform/core/Handle.h"
#include "ui/Popup.h"

class CoinRewardController;
class GameObject;
class Text;

/// The periodic coin gift. A rewarded advert claims the coins it shows and opens the second panel, where the
/// player collects them or watches a second advert to double them. The popup object scales in itself; its
/// backdrop (`canvasGroup`) is a separate object switched on and off with it. Each gift opens on its first panel.
class CoinReward final : public ComponentT<CoinReward, Popup> {
public:
    Handle<CoinRewardController> c;  ///< gives the bounds; its count restarts when the gift closes
    Handle<GameObject> secondPanel;  ///< shown once the first advert has paid
    Handle<Text> secondText;         ///< the congratulation on the second panel
    Handle<Text> coinText;           ///< the amount on the first panel
    std::int32_t amount = 0;         ///< the coins of this gift

    /// The first panel's button: an advert whose reward opens the second panel.
    void WatchAds();
    /// The first advert has paid: the congratulation with the amount, on the second panel.
    void SecondPanel();
    /// Pays `amount` with a toast, then closes.
    void Collect();
    /// An advert whose reward doubles `amount`, shows it, and collects it.
    void DoublePrize();
    /// Clicks, restarts the controller's count and switches the gift and its backdrop off, with no motion.
    void Close() override;

protected:
    void OnEnable() override;

private:
    void ShowAmount();
    void CollectDoubled();
};
