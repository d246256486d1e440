/*
 * Drives a slider on a 600-unit bar with a range of 0 to 100, so each unit of value is 6 canvas
 * units of fill. The tests set the value directly or let a tween move it, then read the fill's
 * rectangle back. Time passes only through Frame, 1/60 s at a call, so delays and durations turn
 * into counts of frames.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiTweens.h"

namespace {

class SliderTest : public UiFixture {
protected:
    SliderTest() {
        RectTransform* bar = Element("bar", {0, 0}, {600, 40});
        slider = bar->gameObject().AddComponent<Slider>();
        fill = Element("fill", {0, 0}, {0, 0}, &bar->gameObject());
        fill->StretchToParent();
        // With the pivot at the left edge the fill grows to the right only; a centred pivot would
        // spread it both ways.
        fill->pivot = glm::vec2(0.0f, 0.5f);
        slider->fillRect = fill;
        slider->minValue = 0.0f;
        slider->maxValue = 100.0f;
    }
    float FillWidth() const { return fill->rect().size.x; }

    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
};

TEST_F(SliderTest, ValueStaysInRangeAndTheFillShowsItsFraction) {
    slider->SetValue(25.0f);
    EXPECT_NEAR(FillWidth(), 150.0f, 1e-3f);
    // The bar is centred on a 1080-unit canvas, so its left edge is at 540 - 300 = 240.
    EXPECT_EQ(fill->CanvasCorners()[0].x, 240.0f) << "fills from the bar's left edge";
    slider->SetValue(250.0f);
    EXPECT_EQ(slider->value(), 100.0f);
    EXPECT_NEAR(FillWidth(), 600.0f, 1e-3f);
    slider->SetValue(-5.0f);
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_NEAR(FillWidth(), 0.0f, 1e-3f);
    // With both ends equal, the plain fraction would be zero divided by zero.
    slider->maxValue = slider->minValue;
    EXPECT_EQ(slider->normalizedValue(), 0.0f) << "an empty range shows empty, not NaN";
}

TEST_F(SliderTest, LoadingBarTweensItsValueAfterADelay) {
    int loads = 0;
    Tweens::Value(*slider, 100.0f, 3.0f).SetEase(Ease::Linear).SetDelay(1.0f).OnComplete([&] { ++loads; });
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(slider->value(), 0.0f, 0.01f) << "still in the delay";
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_NEAR(slider->value(), 50.0f, 1.0f);
    EXPECT_NEAR(FillWidth(), 300.0f, 6.0f);
    // 60 + 90 + 91 frames make 241, one more than the 4 seconds of delay and tween, so rounding in
    // the summed time steps can't leave the tween unfinished.
    for (int i = 0; i < 91; ++i) Frame();
    EXPECT_EQ(slider->value(), 100.0f);
    EXPECT_EQ(loads, 1);
}

TEST_F(SliderTest, InterfaceTweensAreDroppedWithTheirElement) {
    auto* group = slider->gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    Tweens::Fade(*group, 1.0f, 0.35f);
    Tweens::AnchorPos(*fill, glm::vec2(0, 200), 0.5f);
    Tweens::Value(*slider, 80.0f, 1.0f);
    // Ten frames are about 0.17 s, less than the shortest tween's 0.35 s, so all three are still
    // running when the slider's object is destroyed.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_GT(group->alpha, 0.0f);
    Destroy(&slider->gameObject());
    for (int i = 0; i < 60; ++i) Frame();  // would touch freed components if the tweens went on
    EXPECT_EQ(engine.GetSystem<TweenSystem>()->activeCount(), 0u);
}

}  // namespace
