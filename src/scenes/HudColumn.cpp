#include "scenes/HudColumn.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scenes/ScreenLayout.h"
#include "ui/AnimUIMove.h"

namespace {

using namespace ScreenLayout;

constexpr float kWideWidth = kColumnWidth * HudColumn::kWideScale;
// Beside the machine the top bar and the toast band are not in the way, so the columns start higher.
constexpr float kWideColumnTop = kTopBarBottom + 20.0f;

float CanvasWidth(const GameObject& object) {
    const Canvas* canvas = object.GetComponentInParent<Canvas>();
    return canvas ? canvas->size().x : kReference.x;
}

}  // namespace

bool HudColumn::IsWide(float canvasWidth) {
    return canvasWidth * 0.5f >= kMachineHalfWidth + kGapToMachine + kWideWidth + kEdgeMargin;
}

void HudColumn::Start() { Place(CanvasWidth(gameObject())); }

void HudColumn::Update() {
    const float width = CanvasWidth(gameObject());
    if (width == placedWidth) return;
    Place(width);
    if (AnimUIMove* move = slide.Get()) move->StartAnimation();
}

// Anchored at the top middle, so that both arrangements are offsets from the middle of the screen. The pivot is
// the edge that rests against the screen's edge on a phone, or against the machine in a wide window.
void HudColumn::Place(float canvasWidth) {
    placedWidth = canvasWidth;
    RectTransform* column = gameObject().GetComponent<RectTransform>();
    AnimUIMove* move = slide.Get();
    if (!column || !move) return;
    const float side = left ? -1.0f : 1.0f;
    const bool wide = IsWide(canvasWidth);
    const float scale = wide ? kWideScale : 1.0f;
    const float width = kColumnWidth * scale;
    const float halfScreen = canvasWidth * 0.5f;
    column->anchorMin = column->anchorMax = {0.5f, 1.0f};
    // The outer edge on a phone, the inner edge beside the machine.
    column->pivot = {(left == wide) ? 1.0f : 0.0f, 1.0f};
    column->transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
    const float restX = wide ? side * (kMachineHalfWidth + kGapToMachine) : side * halfScreen;
    const float y = -(wide ? kWideColumnTop : kColumnTop);
    // Just past the screen's edge, the whole column out of sight.
    const float offX = side * (halfScreen + (wide ? 0.0f : width));
    move->posTo = {restX, y};
    move->posFrom = {offX, y};
    column->anchoredPosition = move->posFrom;
}
