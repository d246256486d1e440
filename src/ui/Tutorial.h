#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/tween/Tween.h"

class GameObject;
class RectTransform;
class Text;

/// The tapping hand with its hint over the playfield, shown when the game scene opens: three taps send it away,
/// and 20 seconds without a tap bring it back. It watches the same presses that drop coins and never takes one.
/// Put it on an object that stays active: the overlay it shows and hides is the hand's parent.
class Tutorial final : public ComponentT<Tutorial> {
public:
    Handle<RectTransform> hand;  ///< the hand icon; its parent is the overlay
    Handle<Text> text;           ///< the hint
    std::int32_t tapCount = 0;   ///< taps counted while the overlay is shown
    bool isActive = true;        ///< the overlay is shown, or on its way out
    float timer = 20.0f;         ///< seconds without a tap after which the overlay comes back
    float interval = 0.0f;       ///< seconds without a tap while the overlay is hidden

    static constexpr int kTapsToDismiss = 3;
    static constexpr float kHandDegrees = 25.0f;
    static constexpr float kHintScale = 1.05f;
    static constexpr float kLegSeconds = 0.4f;
    static constexpr float kShrinkSeconds = 0.5f;

    void RemapReferences(const CloneMap& map) override;

protected:
    void Start() override;
    void Update() override;

private:
    GameObject* Overlay() const;
    void Show();
    /// Shrinks the overlay away; a dismissal during the shrink starts it again from where it is.
    void Dismiss();

    TweenHandle shrink;
};
