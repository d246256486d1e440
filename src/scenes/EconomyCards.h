#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/IconKind.h"

class Button;
class GameObject;
class RectTransform;
class Scene;
class Text;

/// Pieces the economy popups share on top of the popup card: rows, small pictures of what a row is about, and
/// price buttons. Positions are from the middle of the parent.
namespace EconomyCards {

inline constexpr glm::vec4 kBuyGreen{0.22f, 0.74f, 0.30f, 1.0f};
inline constexpr glm::vec4 kSoftWhite{0.86f, 0.88f, 1.0f, 1.0f};
inline constexpr glm::vec4 kCoinGold{1.0f, 0.80f, 0.26f, 1.0f};
// The coins that are not gold, as their pictures show them.
inline constexpr glm::vec4 kXPCyan{0.20f, 0.86f, 0.95f, 1.0f};
inline constexpr glm::vec4 kPowerBlue{0.25f, 0.50f, 1.0f, 1.0f};
inline constexpr glm::vec4 kPowerGreen{0.25f, 0.85f, 0.35f, 1.0f};
inline constexpr glm::vec4 kPowerRed{0.95f, 0.25f, 0.25f, 1.0f};
inline constexpr glm::vec4 kPowerPink{1.0f, 0.45f, 0.78f, 1.0f};
inline constexpr glm::vec4 kPowerPurple{0.66f, 0.38f, 1.0f, 1.0f};

/// A faint rounded band that groups one line of content.
RectTransform* Row(Scene& scene, GameObject* parent, const char* name, glm::vec2 position, glm::vec2 size);
/// A label aligned on its left edge.
Text* LeftLabel(Scene& scene, GameObject* parent, const char* name, glm::vec2 position, glm::vec2 size,
                const char* text, float fontSize);
/// The gold coin picture.
void GoldCoin(Scene& scene, GameObject* parent, glm::vec2 position, float size);
/// A coin of another colour: a glowing disc with a raised ring, and an optional mark on its face.
void ColouredCoin(Scene& scene, GameObject* parent, glm::vec2 position, float size, glm::vec4 color,
                  const char* mark = "");
/// A toy car: body, cabin with a window, two wheels.
void ToyVehicle(Scene& scene, GameObject* parent, glm::vec2 position, float width);
/// A pill-shaped button with a picture and a short caption: a price, or what an advert gives.
Button* PriceButton(Scene& scene, GameObject* parent, glm::vec2 position, glm::vec4 color, IconKind icon,
                    const char* caption);

}  // namespace EconomyCards
