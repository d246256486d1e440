#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/IconKind.h"

class Button;
class GameObject;
class RectTransform;
class Scene;
class Text;
class UiImage;

/// Builds interface elements for scene builders, in canvas units. Elements under a template are template parts.
namespace UiBuilder {

/// A canvas root drawn over canvases of a lower `sortingOrder`.
GameObject* CreateCanvas(Scene& scene, const char* name, int sortingOrder, GameObject* parent = nullptr);
/// An element pinned at `anchor` of its parent.
RectTransform* Element(Scene& scene, const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size);
/// An element covering its parent, for backdrops.
RectTransform* Cover(Scene& scene, const char* name, GameObject* parent);
UiImage* Fill(RectTransform& element, glm::vec4 color, float cornerRadius = 0.0f);
/// A procedural picture tinted by `tint`, filling the element.
UiImage* Icon(RectTransform& element, IconKind icon, glm::vec4 tint = glm::vec4(1.0f));
Text* Label(RectTransform& element, std::string text, float fontSize);
/// A rounded button with a caption; its click actions are for the caller to add.
Button* CaptionButton(Scene& scene, const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 position,
                      glm::vec4 color, std::string caption, glm::vec2 size = {460, 140}, float fontSize = 56.0f);

}  // namespace UiBuilder
