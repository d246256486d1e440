/*
 * Fills a scene with fixed content for a picture: camera, light, floor and coins first, then a
 * canvas with a title, a level bar and two buttons. The interface helpers build on each other:
 * Element creates an object with a rectangle, Fill and Label add an image or a text to that same
 * object, and CandyButton combines all three. Each returns the component it added, so the caller
 * can go on setting it. All positions, colours and values are constants, so one run lays out the
 * same scene as the next.
 */
#include "InterfaceFixture.h"

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace {

void Draw(Scene& scene, const char* name, const std::shared_ptr<const Mesh>& mesh, glm::vec3 position,
          const Material& material) {
    GameObject* object = scene.CreateObject(name);
    object->transform().SetPosition(position);
    MeshRenderer* renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->material = material;
}

void BuildWorld(Scene& scene) {
    // The render settings are reached through a static call and do not belong to the scene, so
    // fresh ones are assigned here; otherwise whatever an earlier scene had set would change this
    // picture.
    RenderSettings::current() = RenderSettings{};
    GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetPosition({0.0f, 6.0f, 6.0f});
    cameraObject->transform().SetEulerAngles({45.0f, 180.0f, 0.0f});
    cameraObject->AddComponent<Camera>()->fieldOfView = 50.0f;
    scene.CreateObject("Key Light")->AddComponent<Light>()->transform().SetEulerAngles({60.0f, 170.0f, 0.0f});

    Material floor;
    floor.color = {0.06f, 0.07f, 0.14f, 1.0f};
    Draw(scene, "Floor", MeshBuilder().AddBox({8.0f, 0.2f, 12.0f}).Build(), {0.0f, -0.1f, 0.0f}, floor);
    Material gold;
    gold.color = {1.0f, 0.77f, 0.26f, 1.0f};
    gold.metallic = 1.0f;
    // Built once and shared by all twelve coins through the shared_ptr, rather than once per coin.
    const std::shared_ptr<const Mesh> coin = MeshBuilder().AddCoin(0.25f, 0.06f).Build();
    for (int i = 0; i < 12; ++i) {
        // Two rows of six: i % 6 is the column and the integer division i / 6 the row. Coin 7 is
        // column 1 of row 1, so x = -1.5 + 0.6 = -0.9 and z = 0.5.
        Draw(scene, "Coin", coin, {-1.5f + 0.6f * static_cast<float>(i % 6), 0.03f, 0.5f * static_cast<float>(i / 6)},
             gold);
    }
}

RectTransform* Element(Scene& scene, const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size) {
    GameObject* object = scene.CreateObject(name, parent);
    auto* element = object->AddComponent<RectTransform>();
    element->anchorMin = element->anchorMax = anchor;
    element->anchoredPosition = position;
    element->sizeDelta = size;
    return element;
}

UiImage* Fill(RectTransform* element, glm::vec4 color, float cornerRadius) {
    auto* image = element->gameObject().AddComponent<UiImage>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    return image;
}

Text* Label(RectTransform* element, std::string text, float size) {
    auto* label = element->gameObject().AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = size;
    return label;
}

Button* CandyButton(Scene& scene, GameObject* canvas, const char* name, glm::vec2 position, const char* caption) {
    RectTransform* element = Element(scene, name, canvas, {0.5f, 0.0f}, position, {420, 140});
    Fill(element, {0.2f, 0.45f, 1.0f, 1.0f}, 40.0f);
    // The caption sits on a child object, so its anchor and offset are relative to the button and
    // it follows the button's position.
    Label(Element(scene, "Caption", &element->gameObject(), {0.5f, 0.5f}, {0, 0}, {400, 130}), caption, 56);
    return element->gameObject().AddComponent<Button>();
}

void BuildInterface(Scene& scene) {
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    // Each colour form the game's texts use: #RRGGBB, a name, and a $RRGGBB value.
    Label(Element(scene, "Title", canvas, {0.5f, 1.0f}, {0, -330}, {1000, 260}),
          "<size=96>Lantern Bay</size>\n<color=#4FFF2F>+10</color> XP  <color=Red>BONUS</color> "
          "<color=$FFD54A>x2</color>",
          60);
    RectTransform* levelBar = Element(scene, "LevelBar", canvas, {0.5f, 1.0f}, {0, -520}, {700, 44});
    Fill(levelBar, {0.1f, 0.1f, 0.26f, 0.92f}, 22.0f);
    RectTransform* fill = Element(scene, "Fill", &levelBar->gameObject(), {0, 0}, {0, 0}, {0, 0});
    fill->StretchToParent();
    Fill(fill, {1.0f, 0.78f, 0.24f, 1.0f}, 22.0f);
    auto* slider = levelBar->gameObject().AddComponent<Slider>();
    slider->fillRect = fill;
    slider->maxValue = 100.0f;
    // Set after maxValue, so that the 60 is given against a range that already ends at 100.
    slider->SetValue(60.0f);
    CandyButton(scene, canvas, "ActiveButton", {-230, 220}, "Play");
    // CandyButton gives both buttons the same fill, so a difference in shade can come just from
    // this flag. Their centres are 460 apart and each is 420 wide, which leaves a gap of 40.
    CandyButton(scene, canvas, "GreyedButton", {230, 220}, "Locked")->interactable = false;
}

}  // namespace

// Neither half clears the scene, so anything it already holds stays beside the fixture.
void InterfaceFixture::Build(Scene& scene) {
    BuildWorld(scene);
    BuildInterface(scene);
}
