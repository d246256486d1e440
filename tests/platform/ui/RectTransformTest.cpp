/*
 * Lays out elements on a canvas and compares their corners, in canvas units, with rectangles
 * computed by hand. The first table varies anchors, pivot, position and size; a separate case adds
 * a scaled and rotated parent. The second table changes the screen size and checks the scale
 * factor and canvas size that follow. Corners and sizes are read directly after a change, without
 * running a frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "platform/core/Math.h"

namespace {

struct RectCase {
    const char* name;
    glm::vec2 anchorMin;
    glm::vec2 anchorMax;
    glm::vec2 pivot;
    glm::vec2 anchoredPosition;
    glm::vec2 sizeDelta;
    UiRect onCanvas;  // expected, in canvas units on the 1080×1920 canvas
};

class RectLayout : public UiFixture, public testing::WithParamInterface<RectCase> {};

TEST_P(RectLayout, PlacesTheRectangleFromAnchorsPivotAndPosition) {
    const RectCase& c = GetParam();
    // The position and size passed here are placeholders; the lines below overwrite them along
    // with the anchors and pivot.
    RectTransform* element = Element("e", {0, 0}, {0, 0});
    element->anchorMin = c.anchorMin;
    element->anchorMax = c.anchorMax;
    element->pivot = c.pivot;
    element->anchoredPosition = c.anchoredPosition;
    element->sizeDelta = c.sizeDelta;
    // Corner 0 is the minimum and corner 2 the maximum, enough to fix an unrotated rectangle. They
    // are padded to three components for NearlyEqual.
    const auto corners = element->CanvasCorners();
    EXPECT_TRUE(NearlyEqual(glm::vec3(corners[0], 0.0f), glm::vec3(c.onCanvas.min, 0.0f), 1e-3f))
        << corners[0].x << ", " << corners[0].y;
    EXPECT_TRUE(NearlyEqual(glm::vec3(corners[2], 0.0f), glm::vec3(c.onCanvas.max(), 0.0f), 1e-3f))
        << corners[2].x << ", " << corners[2].y;
}

// The size is the anchor span times the canvas plus sizeDelta, and the pivot sits at
// anchoredPosition from the anchors. For the top bar the width is 1080 - 40 = 1040 and the left
// edge 540 - 520 = 20; its top is 1920 - 20 = 1900, so its bottom is 1900 - 150 = 1750.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    testing::Values(
        RectCase{"CentredBox", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {{440, 910}, {200, 100}}},
        RectCase{"OffsetFromCentre",
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {100, -50},
                 {200, 100},
                 {{540, 860}, {200, 100}}},
        RectCase{"TopBarStretchedAcross", {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 150}, {{20, 1750}, {1040, 150}}},
        RectCase{"BottomLeftCornerPivot", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {100, 100}, {{30, 40}, {100, 100}}},
        RectCase{"TopRightPinned", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {120, 80}, {{950, 1830}, {120, 80}}},
        RectCase{"FillsTheCanvas", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {1080, 1920}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Shares the fixture of the table but is not run per row, so GetParam must not be used here.
TEST_F(RectLayout, ChildrenFollowTheirParentsScaleAndRotation) {
    RectTransform* parent = Element("parent", {0, 0}, {400, 400});
    RectTransform* child = Element("child", {0, 0}, {100, 50}, &parent->gameObject());
    child->anchorMin = child->anchorMax = glm::vec2(1.0f);  // the parent's top-right corner
    child->pivot = glm::vec2(1.0f);
    parent->transform().SetLocalScale(glm::vec3(0.5f));
    // The parent is centred on (540, 960). Half of 400 at scale 0.5 is 100, which puts the shared
    // corner at (640, 1060).
    EXPECT_TRUE(NearlyEqual(glm::vec3(child->CanvasCorners()[2], 0), glm::vec3(640, 1060, 0), 1e-3f));
    parent->transform().SetLocalEulerAngles(glm::vec3(0, 0, 90));  // counter-clockwise: the corner goes top-left
    // A quarter turn takes the offset (100, 100) to (-100, 100), so the corner moves to (440,
    // 1060).
    EXPECT_TRUE(NearlyEqual(glm::vec3(child->CanvasCorners()[2], 0), glm::vec3(440, 1060, 0), 1e-3f));
}

struct ScreenCase {
    const char* name;
    int width;
    int height;
    float scale;
    glm::vec2 canvasSize;
};

class CanvasScaling : public UiFixture, public testing::WithParamInterface<ScreenCase> {};

TEST_P(CanvasScaling, FitsTheReferenceAndExtendsOnTheLongerSide) {
    Screen::SetSize(GetParam().width, GetParam().height);
    EXPECT_NEAR(canvas->scaleFactor(), GetParam().scale, 1e-5f);
    EXPECT_TRUE(NearlyEqual(glm::vec3(canvas->size(), 0), glm::vec3(GetParam().canvasSize, 0), 0.01f));
    // The size is set through a static call, so the usual one is put back for the tests that
    // follow.
    Screen::SetSize(540, 960);
}

// The scale is the smaller of width / 1080 and height / 1920, and the canvas is the screen divided
// by it. In landscape, 1080 / 1920 = 0.5625 is smaller than 1920 / 1080, so the width becomes 1920
// / 0.5625 = 3413.33 units.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling,
                         testing::Values(ScreenCase{"DefaultWindow", 540, 960, 0.5f, {1080, 1920}},
                                         ScreenCase{"Reference", 1080, 1920, 1.0f, {1080, 1920}},
                                         ScreenCase{"TallPhone", 1080, 2400, 1.0f, {1080, 2400}},
                                         ScreenCase{"Landscape", 1920, 1080, 0.5625f, {3413.33f, 1920}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
