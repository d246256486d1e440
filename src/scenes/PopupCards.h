#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/RectTransform.h"

class Button;
class Scene;

/// The look every popup of the game scene shares: a dimmed backdrop holding a rounded card with a coloured
/// header band and its title, one big primary button and a small close cross.
namespace PopupCards {

inline constexpr glm::vec4 kNavy{0.10f, 0.10f, 0.26f, 0.92f};
inline constexpr glm::vec4 kGold{1.0f, 0.78f, 0.24f, 1.0f};
inline constexpr glm::vec4 kCollectGreen{0.22f, 0.74f, 0.30f, 1.0f};
inline constexpr glm::vec4 kAdvertBlue{0.20f, 0.45f, 1.0f, 1.0f};

struct PopupCard {
    GameObject* root;          ///< the backdrop: switched on and off as the popup opens and closes
    CanvasGroup* canvasGroup;  ///< on the backdrop: faded in, and keeps taps off the machine behind
    RectTransform* card;       ///< scaled in
};

/// The one canvas of every popup, on the popup layer; made by the first caller. One canvas, so that the popup
/// opened last can come in front of the others.
GameObject* PopupCanvas(Scene& scene);
/// A popup on `canvas` with its card centred in the popup area (see ScreenLayout); the card must fit there.
PopupCard AddPopupCard(Scene& scene, GameObject* canvas, const char* name, glm::vec2 cardSize, glm::vec4 headerColor,
                       const char* title);
/// The dimmed backdrop alone, covering `canvas`, with its opacity group: for a popup whose card is a sibling.
CanvasGroup* AddBackdrop(Scene& scene, GameObject* canvas, const char* name);
/// The rounded card with its header band and title, centred in the popup area over `parent`.
RectTransform* AddCard(Scene& scene, GameObject* parent, const char* name, glm::vec2 cardSize, glm::vec4 headerColor,
                       const char* title);
/// The big primary button at the bottom of a card, with an optional badge (a play triangle for adverts).
Button* PrimaryButton(Scene& scene, RectTransform& card, glm::vec4 color, const char* caption,
                      IconKind badge = IconKind::None);
/// A button of the primary look at `position` from the bottom of a card, for cards with several.
Button* CardButton(Scene& scene, RectTransform& card, const char* name, glm::vec4 color, const char* caption,
                   IconKind badge, glm::vec2 position, glm::vec2 size);
/// The small close cross at the top right of a card.
Button* CloseCross(Scene& scene, RectTransform& card);

/// Makes the card a popup of kind PopupT, closed before the popup joins so that its first showing is the
/// player's first opening.
template <class PopupT>
PopupT* AttachPopup(const PopupCard& card) {
    card.root->SetActive(false);
    PopupT* popup = card.root->AddComponent<PopupT>();
    popup->canvasGroup = card.canvasGroup;
    popup->popup = &card.card->gameObject();
    return popup;
}

}  // namespace PopupCards
