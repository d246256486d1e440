/*
 * Assembles interface elements from scene objects and components. Element and Cover make a placed
 * object, and Fill, Icon and Label then add a picture or text to an element that already exists.
 * CaptionButton chains these steps into a finished button.
 */
#include "scenes/UiBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace UiBuilder {

namespace {

// The parts of a template are template parts themselves.
GameObject* CreatePart(Scene& scene, const char* name, GameObject* parent) {
    // A null parent is tested first and gives an ordinary object at the scene's root.
    return parent && parent->isTemplate() ? scene.CreateTemplate(name, parent) : scene.CreateObject(name, parent);
}

}  // namespace

GameObject* CreateCanvas(Scene& scene, const char* name, int sortingOrder, GameObject* parent) {
    // Made directly instead of through CreatePart, so a canvas is an ordinary object even under a
    // template parent.
    GameObject* object = scene.CreateObject(name, parent);
    object->AddComponent<RectTransform>();
    object->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return object;
}

RectTransform* Element(Scene& scene, const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size) {
    auto* element = CreatePart(scene, name, parent)->AddComponent<RectTransform>();
    // Both anchors share one point, so the element doesn't stretch with its parent and `size` is
    // its full size.
    element->anchorMin = element->anchorMax = anchor;
    element->anchoredPosition = position;
    element->sizeDelta = size;
    return element;
}

RectTransform* Cover(Scene& scene, const char* name, GameObject* parent) {
    auto* element = CreatePart(scene, name, parent)->AddComponent<RectTransform>();
    element->StretchToParent();
    return element;
}

UiImage* Fill(RectTransform& element, glm::vec4 color, float cornerRadius) {
    auto* image = element.gameObject().AddComponent<UiImage>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    return image;
}

UiImage* Icon(RectTransform& element, IconKind icon, glm::vec4 tint) {
    // The icon goes on the image Fill has just added, so an element needs Icon or Fill, not both.
    UiImage* image = Fill(element, tint);
    image->icon = icon;
    return image;
}

Text* Label(RectTransform& element, std::string text, float fontSize) {
    auto* label = element.gameObject().AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    return label;
}

Button* CaptionButton(Scene& scene, const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 position,
                      glm::vec4 color, std::string caption, glm::vec2 size, float fontSize) {
    RectTransform* element = Element(scene, name, parent, anchor, position, size);
    Fill(*element, color, 40.0f);
    // The caption is a centred child, inset 10 units at each side and 5 above and below: the
    // default 460 by 140 button leaves it 440 by 130.
    Label(*Element(scene, "Caption", &element->gameObject(), {0.5f, 0.5f}, {0, 0}, size - glm::vec2(20, 10)),
          std::move(caption), fontSize);
    return element->gameObject().AddComponent<Button>();
}

}  // namespace UiBuilder
