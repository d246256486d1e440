/*
 * Assembles popups from a few shared pieces: a canvas found or made by name, a backdrop covering
 * it, a card with header and title, and buttons fixed to the card's edges. AddPopupCard joins
 * backdrop and card for the usual popup; AddBackdrop and AddCard also serve alone, where the two
 * must be siblings. The buttons come back without an action, which the caller attaches.
 */
#include "scenes/PopupCards.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "scenes/ScreenLayout.h"
#include "scenes/UiBuilder.h"

namespace PopupCards {

namespace {

using namespace UiBuilder;

constexpr float kCardCorner = 48.0f;
constexpr float kHeaderHeight = 170.0f;
constexpr glm::vec4 kBackdrop{0.0f, 0.0f, 0.05f, 0.62f};
constexpr glm::vec4 kCardColor{0.16f, 0.12f, 0.36f, 0.97f};
constexpr glm::vec4 kCrossRed{0.86f, 0.22f, 0.28f, 1.0f};

constexpr const char* kCanvasName = "PopupCanvas";

}  // namespace

// The canvas is looked up by name, so callers may come in any order and still share one; another
// object of that name would be taken for it.
GameObject* PopupCanvas(Scene& scene) {
    if (GameObject* canvas = scene.Find(kCanvasName)) return canvas;
    return CreateCanvas(scene, kCanvasName, ScreenLayout::kPopupLayer);
}

PopupCard AddPopupCard(Scene& scene, GameObject* canvas, const char* name, glm::vec2 cardSize, glm::vec4 headerColor,
                       const char* title) {
    CanvasGroup* group = AddBackdrop(scene, canvas, name);
    // The given name goes to the backdrop, the popup's root; the card inside is called "Popup"
    // whatever the popup is.
    GameObject* backdrop = &group->gameObject();
    return {backdrop, group, AddCard(scene, backdrop, "Popup", cardSize, headerColor, title)};
}

CanvasGroup* AddBackdrop(Scene& scene, GameObject* canvas, const char* name) {
    RectTransform* backdrop = Cover(scene, name, canvas);
    Fill(*backdrop, kBackdrop);
    return backdrop->gameObject().AddComponent<CanvasGroup>();
}

RectTransform* AddCard(Scene& scene, GameObject* parent, const char* name, glm::vec2 cardSize, glm::vec4 headerColor,
                       const char* title) {
    RectTransform* card = Element(scene, name, parent, {0.5f, 0.5f}, ScreenLayout::kPopupCentre, cardSize);
    Fill(*card, kCardColor, kCardCorner);
    // Elements are placed by their centre, so going down half the height puts the band's upper
    // edge on the card's.
    RectTransform* header = Element(scene, "Header", &card->gameObject(), {0.5f, 1.0f}, {0, -kHeaderHeight * 0.5f},
                                    {cardSize.x, kHeaderHeight});
    Fill(*header, headerColor, kCardCorner);
    // Squares off the band's lower corners where it meets the card.
    Fill(*Element(scene, "HeaderBase", &header->gameObject(), {0.5f, 0.0f}, {0, kCardCorner * 0.5f},
                  {cardSize.x, kCardCorner}),
         headerColor);
    // Leaves 70 units free at each side: on a card 900 wide the title gets 760.
    Label(*Element(scene, "Title", &header->gameObject(), {0.5f, 0.5f}, {0, 0}, {cardSize.x - 140.0f, kHeaderHeight}),
          title, 64.0f);
    return card;
}

Button* PrimaryButton(Scene& scene, RectTransform& card, glm::vec4 color, const char* caption, IconKind badge) {
    return CardButton(scene, card, "PrimaryButton", color, caption, badge, {0, 130}, {560, 160});
}

Button* CardButton(Scene& scene, RectTransform& card, const char* name, glm::vec4 color, const char* caption,
                   IconKind badge, glm::vec2 position, glm::vec2 size) {
    RectTransform* element = Element(scene, name, &card.gameObject(), {0.5f, 0.0f}, position, size);
    Fill(*element, color, 50.0f);
    const bool hasBadge = badge != IconKind::None;
    if (hasBadge) {
        Fill(*Element(scene, "Badge", &element->gameObject(), {0.0f, 0.5f}, {90, 0}, {96, 96}), glm::vec4(1.0f))->icon =
            badge;
    }
    // A badge sits at the left end, so the caption moves 50 to the right to make room for it.
    Label(*Element(scene, "Caption", &element->gameObject(), {0.5f, 0.5f}, {hasBadge ? 50.0f : 0.0f, 0},
                   {size.x - 120.0f, size.y - 10.0f}),
          caption, 68.0f);
    return element->gameObject().AddComponent<Button>();
}

Button* CloseCross(Scene& scene, RectTransform& card) {
    // Centred 20 in from both edges, so the 120-unit disc reaches 40 beyond the card's corner.
    RectTransform* element = Element(scene, "CloseButton", &card.gameObject(), {1.0f, 1.0f}, {-20, -20}, {120, 120});
    Fill(*element, kCrossRed, 60.0f);
    Fill(*Element(scene, "Cross", &element->gameObject(), {0.5f, 0.5f}, {0, 0}, {70, 70}), glm::vec4(1.0f))->icon =
        IconKind::Cross;
    return element->gameObject().AddComponent<Button>();
}

}  // namespace PopupCards
