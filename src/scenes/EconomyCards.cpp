/*
 * Composes the small widgets of the economy popups from UiBuilder's elements, fills, icons and
 * labels. Inner sizes are mostly fractions of the size passed in, so a picture keeps its
 * proportions at any scale, while the price button has a fixed size. The functions keep no state:
 * each adds children to the given parent, and those whose result a caller may need to fill,
 * restyle or wire up return it.
 */
#include "scenes/EconomyCards.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "scenes/UiBuilder.h"

namespace EconomyCards {

namespace {

using namespace UiBuilder;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec4 kRowTint{1.0f, 1.0f, 1.0f, 0.08f};
constexpr glm::vec4 kRing{1.0f, 1.0f, 1.0f, 0.55f};
constexpr glm::vec4 kGlass{0.70f, 0.88f, 1.0f, 1.0f};
constexpr glm::vec4 kTyre{0.10f, 0.10f, 0.14f, 1.0f};
constexpr glm::vec4 kCarRed{0.92f, 0.28f, 0.30f, 1.0f};
constexpr glm::vec2 kPriceButtonSize{210, 86};

}  // namespace

RectTransform* Row(Scene& scene, GameObject* parent, const char* name, glm::vec2 position, glm::vec2 size) {
    RectTransform* row = Element(scene, name, parent, kCentre, position, size);
    Fill(*row, kRowTint, 36.0f);
    return row;
}

// The position is the middle of the label's box, not where the text begins: at x = 0 with a width
// of 400, the text starts at -200.
Text* LeftLabel(Scene& scene, GameObject* parent, const char* name, glm::vec2 position, glm::vec2 size,
                const char* text, float fontSize) {
    Text* label = Label(*Element(scene, name, parent, kCentre, position, size), text, fontSize);
    label->alignment = TextAnchor::MiddleLeft;
    return label;
}

void GoldCoin(Scene& scene, GameObject* parent, glm::vec2 position, float size) {
    Icon(*Element(scene, "Coin", parent, kCentre, position, glm::vec2(size)), IconKind::Coin);
}

void ColouredCoin(Scene& scene, GameObject* parent, glm::vec2 position, float size, glm::vec4 color, const char* mark) {
    RectTransform* coin = Element(scene, "Coin", parent, kCentre, position, glm::vec2(size));
    Fill(*coin, color, size * 0.5f);
    const float ring = size * 0.72f;
    Fill(*Element(scene, "Ring", &coin->gameObject(), kCentre, {0, 0}, glm::vec2(ring)), kRing, ring * 0.5f)
        ->outlineWidth = size * 0.06f;
    if (*mark) Label(*Cover(scene, "Mark", &coin->gameObject()), mark, size * 0.4f);
}

void ToyVehicle(Scene& scene, GameObject* parent, glm::vec2 position, float width) {
    RectTransform* car = Element(scene, "Vehicle", parent, kCentre, position, {width, width * 0.7f});
    GameObject* body = &car->gameObject();
    const float h = width * 0.7f;
    Fill(*Element(scene, "Cabin", body, kCentre, {-width * 0.05f, h * 0.14f}, {width * 0.55f, h * 0.36f}), kCarRed,
         h * 0.12f);
    Fill(*Element(scene, "Window", body, kCentre, {-width * 0.05f, h * 0.16f}, {width * 0.40f, h * 0.22f}), kGlass,
         h * 0.06f);
    // Added after the cabin so that it covers the cabin's lower edge. At width 100 the cabin
    // reaches down to -2.8 and the body up to 3.5, so no gap shows between them; the wheels come
    // last, over the body.
    Fill(*Element(scene, "Body", body, kCentre, {0, -h * 0.12f}, {width, h * 0.34f}), kCarRed, h * 0.12f);
    for (const float side : {-1.0f, 1.0f}) {
        Icon(*Element(scene, side < 0 ? "RearWheel" : "FrontWheel", body, kCentre, {side * width * 0.3f, -h * 0.3f},
                      glm::vec2(h * 0.34f)),
             IconKind::Circle, kTyre);
    }
}

// Attaches no action; the caller adds the listener to the returned button.
Button* PriceButton(Scene& scene, GameObject* parent, glm::vec2 position, glm::vec4 color, IconKind icon,
                    const char* caption) {
    RectTransform* pill = Element(scene, "PriceButton", parent, kCentre, position, kPriceButtonSize);
    Fill(*pill, color, kPriceButtonSize.y * 0.5f);
    // Anchored to the pill's left edge, unlike the caption, which is shifted 34 right of the
    // middle to leave room for it.
    Icon(*Element(scene, "Icon", &pill->gameObject(), {0.0f, 0.5f}, {48, 0}, {62, 62}), icon);
    Text* text = Label(*Element(scene, "Caption", &pill->gameObject(), kCentre, {34, 0}, {130, 80}), caption, 46.0f);
    text->wrap = false;
    return pill->gameObject().AddComponent<Button>();
}

}  // namespace EconomyCards
