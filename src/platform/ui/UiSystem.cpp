/*
 * Flattens the active canvases into a list of nodes, parents before children, each with its screen
 * matrix, opacity and pointer state already combined from its ancestors. Painting walks the list
 * forwards and hit testing walks it backwards, so what is drawn last is hit first. The list is
 * rebuilt for each use and never stored, so no stale element pointers remain. Between frames only
 * the handle of the pressed button is kept, linking a press to its release.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiResources.h"

namespace {

// The corner element stays 1 so that only x and y scale and the homogeneous coordinate is
// untouched.
glm::mat3 Scaling(float factor) {
    glm::mat3 matrix(factor);
    matrix[2][2] = 1.0f;
    return matrix;
}

/// Screen pixels per canvas unit at a node, for sizes that must be crisp (glyphs, corner radii).
float PixelsPerUnit(const glm::mat3& toScreen) {
    // The determinant is the area one square unit covers on screen, and its root a length that
    // rotation leaves alone: a uniform scale of 2 gives 4, then 2.
    const float area = std::abs(toScreen[0][0] * toScreen[1][1] - toScreen[0][1] * toScreen[1][0]);
    return std::sqrt(area);
}

}  // namespace

UiSystem::UiSystem(const std::filesystem::path& fontPath) : uiResources(std::make_unique<UiResources>(fontPath)) {}

UiSystem::~UiSystem() = default;

UiSystem* UiSystem::Current() { return Engine::Exists() ? Engine::Current().GetSystem<UiSystem>() : nullptr; }

std::vector<UiSystem::Node> UiSystem::CollectNodes() const {
    std::vector<Canvas*> canvases;
    for (GameObject* root : Engine::Current().scene().rootObjects()) root->GetComponentsInChildren(canvases);
    // The sort is stable, so canvases with equal sortingOrder keep their hierarchy order.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Node> nodes;
    for (Canvas* canvas : canvases) {
        if (!canvas->isActiveAndEnabled()) continue;
        Visit(canvas->gameObject(), Scaling(canvas->scaleFactor()), 1.0f, true, false, nodes);
    }
    return nodes;
}

// Adds the object and then its children, passing the combined state down by value so that siblings
// do not affect each other. An inactive object, or one without a RectTransform, drops its whole
// subtree.
void UiSystem::Visit(GameObject& object, const glm::mat3& parentToScreen, float alpha, bool takesPointer, bool greyed,
                     std::vector<Node>& nodes) const {
    if (!object.activeSelf() || object.isDestroyed()) return;
    RectTransform* element = object.GetComponent<RectTransform>();
    if (!element) return;
    glm::mat3 toScreen = parentToScreen * element->LocalToParent();
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) {
        // Opacities multiply down the tree: a group at 0.5 inside another at 0.5 shows at 0.25.
        alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        takesPointer = takesPointer && group->blocksRaycasts;
    }
    if (const Button* button = object.GetComponent<Button>(); button && button->enabled()) {
        // Multiplying on the right scales about the element's own origin, and the children inherit
        // it, so a label shrinks or grows with its button.
        if (button->isPressed()) toScreen = toScreen * Scaling(button->pressedScale);
        // The nearest button decides: a button inside one that cannot be clicked still takes clicks itself (a
        // timed button's lock over its disc), so it is drawn by its own state.
        greyed = !button->IsInteractableInHierarchy();
    }
    // A hidden group lets the pointer through: an invisible popup must not eat the playfield's taps.
    nodes.push_back(Node{element, toScreen, alpha, takesPointer && alpha > 0.0f, greyed});
    for (GameObject* child : object.transform().children()) Visit(*child, toScreen, alpha, takesPointer, greyed, nodes);
}

// An enabled group that blocks takes the pointer over its whole rectangle, even where it has no
// graphic; other elements need an enabled graphic with raycastTarget set.
bool UiSystem::Blocks(const Node& node) {
    if (!node.takesPointer) return false;
    const GameObject& object = node.element->gameObject();
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) return true;
    return std::ranges::any_of(object.GetComponents<Graphic>(),
                               [](const Graphic* graphic) { return graphic->enabled() && graphic->raycastTarget; });
}

RectTransform* UiSystem::ElementAt(glm::vec2 screenPoint) const {
    const std::vector<Node> nodes = CollectNodes();
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
        if (!Blocks(*node)) continue;
        // The point is moved into the element's frame instead of the rectangle onto the screen, so
        // the plain rectangle test also holds for rotated elements.
        const glm::vec2 local(glm::inverse(node->toScreen) * glm::vec3(screenPoint, 1.0f));
        if (node->element->rect().Contains(local)) return node->element;
    }
    return nullptr;
}

// Climbs from the element to the nearest enabled button, so pressing a label inside a button
// counts for the button. The search ends at the first canvas, whose own object is still checked.
Button* UiSystem::ButtonFor(RectTransform* element) {
    for (GameObject* node = element ? &element->gameObject() : nullptr; node; node = node->transform().parent()) {
        if (Button* button = node->GetComponent<Button>(); button && button->enabled()) return button;
        if (node->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

void UiSystem::SampleInput() {
    // Hit testing rebuilds the node list, so it runs only on frames with a press or release. On
    // other frames, a button still marked pressed while the mouse is up is let go without a click.
    if (!Input::GetMouseButtonDown(0) && !Input::GetMouseButtonUp(0)) {
        if (Button* held = pressedButton.Get(); held && !Input::GetMouseButton(0)) held->pressed = false;
        return;
    }
    const glm::vec2 pointer = Input::mousePosition();
    RectTransform* hit = ElementAt(pointer);
    // Any blocking element claims the press, even with no button behind it, so a plain panel
    // shields the scene below. Press is handled before release, so a tap that begins and ends in
    // one frame still clicks.
    if (Input::GetMouseButtonDown(0) && hit) {
        Input::MarkPointerTakenByInterface();
        Button* button = ButtonFor(hit);
        if (button && button->IsInteractableInHierarchy()) {
            button->pressed = true;
            pressedButton = button;
        }
    }
    if (Input::GetMouseButtonUp(0)) {
        Button* pressed = pressedButton.Get();
        pressedButton.Reset();
        // Nothing to release when the press began away from a clickable button.
        if (!pressed) return;
        pressed->pressed = false;
        // A click needs the release on the same button; sliding off it cancels.
        if (ButtonFor(hit) == pressed && pressed->IsInteractableInHierarchy()) pressed->Click();
    }
}

void UiSystem::PaintOverlay(DrawList2D& list) {
    for (const Node& node : CollectNodes()) {
        const UiPaintContext context{node.toScreen, PixelsPerUnit(node.toScreen), node.alpha, node.greyed,
                                     uiResources.get()};
        // Fully transparent nodes are skipped here, though CollectNodes still lists them.
        if (context.alpha <= 0.0f) continue;
        for (const Graphic* graphic : node.element->gameObject().GetComponents<Graphic>()) {
            if (graphic->enabled()) graphic->Paint(list, context);
        }
    }
}
