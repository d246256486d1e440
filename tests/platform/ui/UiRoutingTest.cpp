/*
 * Checks which element receives a press, when that becomes a click, and what is left for the
 * playfield behind the interface. Buttons made here append their name to a shared list, and the
 * playfield component counts the taps it got and the ones the interface took. Scripted input is
 * given in screen pixels and acts when the next Frame runs, so each step is an input followed by a
 * frame. Other tests paint the interface and read button state, opacity and drawing order from the
 * quads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "support/PlayfieldTaps.h"

namespace {

class UiRoutingTest : public UiFixture {
protected:
    // The playfield is created without the canvas as its parent, so it stands for the game behind
    // the interface.
    UiRoutingTest() { playfield = engine.scene().CreateObject("playfield")->AddComponent<PlayfieldTaps>(); }

    /// A 200×100 button at `position` from the canvas centre that records its clicks under `name`.
    Button* MakeButton(const std::string& name, glm::vec2 position, GameObject* parent = nullptr) {
        UiImage* image = Panel(name, position, {200, 100}, parent);
        auto* button = image->gameObject().AddComponent<Button>();
        // The name is copied into the listener, which is called long after this function's
        // reference parameter has ended.
        button->AddListener([this, name] { clicks.push_back(name); });
        return button;
    }
    void TapCanvas(glm::vec2 canvasPoint) {
        // The canvas centre (540, 960) becomes pixel (270, 480) on this screen.
        input->Tap(ScreenOf(canvasPoint));
        Frame();
    }

    PlayfieldTaps* playfield = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(UiRoutingTest, ATapOnAButtonClicksItOnceAndIsTakenFromThePlayfield) {
    MakeButton("shop", {0, 0});
    TapCanvas(CanvasCentre());
    EXPECT_EQ(clicks, std::vector<std::string>{"shop"});
    EXPECT_EQ(playfield->takenByInterface, 1);
    EXPECT_EQ(playfield->taps, 0);
    Frame();
    EXPECT_FALSE(Input::pointerTakenByInterface()) << "the flag is for the frame of the press only";
    // The button reaches only 50 units up from the centre, so 400 is well clear of it.
    TapCanvas(CanvasCentre() + glm::vec2(0, 400));
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(playfield->taps, 1) << "a tap beside the button reaches the playfield";
}

TEST_F(UiRoutingTest, TheTopmostElementTakesThePress) {
    MakeButton("below", {0, 0});
    // Created later under the same parent, so it lies on top. From the centre, the lower button
    // spans x from -100 to 100 and this one from -50 to 150; a tap at 60 is in both, one at -90
    // only in the lower.
    MakeButton("above", {50, 0});
    TapCanvas(CanvasCentre() + glm::vec2(60, 0));   // where both overlap
    TapCanvas(CanvasCentre() + glm::vec2(-90, 0));  // only the lower one
    EXPECT_EQ(clicks, (std::vector<std::string>{"above", "below"}));
}

TEST_F(UiRoutingTest, ACoverOverAButtonTakesThePressWithoutClicking) {
    MakeButton("hidden", {0, 0});
    // A plain image over the whole canvas, created after the button. No button sits on it or on
    // its parents, so the press ends there and nothing is clicked.
    Panel("cover", {0, 0}, {1080, 1920});
    TapCanvas(CanvasCentre());
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(playfield->takenByInterface, 1);
}

TEST_F(UiRoutingTest, ClicksNeedPressAndReleaseOnTheSameButton) {
    Button* button = MakeButton("play", {0, 0});
    input->Press(ScreenOf(CanvasCentre()));
    Frame();
    EXPECT_TRUE(button->isPressed());
    EXPECT_TRUE(clicks.empty()) << "a click comes on release";
    input->Release(ScreenOf(CanvasCentre() + glm::vec2(0, 500)));
    Frame();
    EXPECT_FALSE(button->isPressed());
    EXPECT_TRUE(clicks.empty()) << "sliding off cancels";
    input->Press(ScreenOf(CanvasCentre()));
    Frame();
    // Still inside the button, which reaches 100 units sideways and 50 up from its centre: the
    // release must be on the same button, not at the same point.
    input->Release(ScreenOf(CanvasCentre() + glm::vec2(90, 40)));
    Frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"play"});
}

TEST_F(UiRoutingTest, APressOnALabelInsideAButtonClicksTheButton) {
    Button* button = MakeButton("collect", {0, 0});
    Text* label = Element("label", {0, 0}, {200, 100}, &button->gameObject())->gameObject().AddComponent<Text>();
    // Text doesn't take the pointer unless told to. With this set, the label is what the press
    // hits, and the click has to be found on the button above it in the hierarchy.
    label->raycastTarget = true;
    TapCanvas(CanvasCentre());
    EXPECT_EQ(clicks, std::vector<std::string>{"collect"});
}

TEST_F(UiRoutingTest, LabelsLetThePointerThroughByDefault) {
    Element("title", {0, 0}, {1080, 400})->gameObject().AddComponent<Text>()->text = "Level 3";
    TapCanvas(CanvasCentre());
    EXPECT_EQ(playfield->taps, 1);
}

TEST_F(UiRoutingTest, AButtonThatCannotBeClickedStillBlocksAndLooksGreyed) {
    Button* active = MakeButton("active", {0, 300});
    Button* off = MakeButton("off", {0, -300});
    off->interactable = false;
    // The tap is taken from the playfield although the button can't be clicked, so a disabled
    // button doesn't let presses fall through to the game.
    TapCanvas(CanvasCentre() + glm::vec2(0, -300));
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(playfield->takenByInterface, 1);

    // Both images get the same strong green, so that only the button's state can make their quads
    // differ.
    active->gameObject().GetComponent<UiImage>()->color = glm::vec4(0.2f, 0.8f, 0.3f, 1.0f);
    off->gameObject().GetComponent<UiImage>()->color = glm::vec4(0.2f, 0.8f, 0.3f, 1.0f);
    const DrawList2D list = Paint();
    ASSERT_EQ(list.quads().size(), 2u);
    const glm::vec4 normal = list.quads()[0].color;
    const glm::vec4 greyed = list.quads()[1].color;
    EXPECT_EQ(normal, glm::vec4(0.2f, 0.8f, 0.3f, 1.0f));
    // The gap between green and red measures how colourful the quad is. It is 0.6 in the normal
    // colour, so the greyed one must stay below 0.12.
    EXPECT_LT(greyed.g - greyed.r, 0.2f * (normal.g - normal.r)) << "most of the colour is gone";
    EXPECT_LT(greyed.g, normal.g);

    off->interactable = true;
    TapCanvas(CanvasCentre() + glm::vec2(0, -300));
    EXPECT_EQ(clicks, std::vector<std::string>{"off"});
}

// A timed button's lock lies over its locked button: the lock takes the taps and shows in its own colours.
TEST_F(UiRoutingTest, AButtonInsideOneThatCannotBeClickedIsClickedAndDrawnByItsOwnState) {
    Button* outer = MakeButton("spin", {0, 0});
    // A button's own flag doesn't reach the buttons inside it, unlike a CanvasGroup's, which keeps
    // a button below it from being clicked.
    outer->interactable = false;
    Button* inner = MakeButton("lock", {0, 0}, &outer->gameObject());
    inner->gameObject().GetComponent<UiImage>()->color = glm::vec4(0.2f, 0.8f, 0.3f, 1.0f);
    TapCanvas(CanvasCentre());
    EXPECT_EQ(clicks, std::vector<std::string>{"lock"});
    const DrawList2D list = Paint();
    ASSERT_EQ(list.quads().size(), 2u);
    // The parent is drawn before its child, so the second quad is the inner button.
    EXPECT_EQ(list.quads()[1].color, glm::vec4(0.2f, 0.8f, 0.3f, 1.0f));

    inner->interactable = false;
    EXPECT_NE(Paint().quads()[1].color, glm::vec4(0.2f, 0.8f, 0.3f, 1.0f));
}

TEST_F(UiRoutingTest, APressedButtonShrinksWhileHeld) {
    MakeButton("spin", {0, 0});
    const float width = Paint().quads()[0].corners[1].x - Paint().quads()[0].corners[0].x;
    input->Press(ScreenOf(CanvasCentre()));
    Frame();
    const DrawList2D held = Paint();
    // The button is 200 units or 100 pixels wide, so it is drawn 92 pixels wide while held. Its
    // centre stays at pixel 270, the middle of the 540-pixel screen, so it shrinks evenly on both
    // sides.
    EXPECT_NEAR(held.quads()[0].corners[1].x - held.quads()[0].corners[0].x, width * 0.92f, 0.01f);
    EXPECT_NEAR((held.quads()[0].corners[1].x + held.quads()[0].corners[0].x) / 2.0f, 270.0f, 0.01f)
        << "about its pivot";
    input->Release(ScreenOf(CanvasCentre()));
    Frame();
    EXPECT_NEAR(Paint().quads()[0].corners[1].x - Paint().quads()[0].corners[0].x, width, 0.01f);
}

struct GroupCase {
    const char* name;
    float alpha;
    bool interactable;
    bool blocksRaycasts;
    bool clicked;  // the button inside
    // One flag covers both presses, so the expected counts are 2 and 0 or 0 and 2, never one of
    // each.
    bool taken;    // both presses kept from the playfield: on the button and beside it in the group
};

class CanvasGroupRouting : public UiRoutingTest, public testing::WithParamInterface<GroupCase> {};

TEST_P(CanvasGroupRouting, GroupsDecideWhatBelowThemTakesThePointer) {
    const GroupCase& c = GetParam();
    // The popup has no image of its own, so a press beside its button can only be taken by the
    // group, over the group's whole rectangle.
    RectTransform* popup = Element("popup", {0, 0}, {800, 800});
    auto* group = popup->gameObject().AddComponent<CanvasGroup>();
    group->alpha = c.alpha;
    group->interactable = c.interactable;
    group->blocksRaycasts = c.blocksRaycasts;
    MakeButton("collect", {0, 0}, &popup->gameObject());
    TapCanvas(CanvasCentre());
    // Inside the popup, which reaches 400 units from the centre, but outside the button.
    TapCanvas(CanvasCentre() + glm::vec2(300, 300));
    EXPECT_EQ(!clicks.empty(), c.clicked);
    EXPECT_EQ(playfield->takenByInterface, c.taken ? 2 : 0);
    EXPECT_EQ(playfield->taps, c.taken ? 0 : 2);
}

// An alpha of 0.2 already blocks and clicks like full opacity, while 0 lets both presses through
// even with blocksRaycasts set. Turning off interactable stops the click but not the blocking;
// turning off blocksRaycasts stops both.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasGroupRouting,
                         testing::Values(GroupCase{"VisiblePopup", 1.0f, true, true, true, true},
                                         GroupCase{"FadingInAlreadyBlocks", 0.2f, true, true, true, true},
                                         GroupCase{"NotInteractableStillCovers", 1.0f, false, true, false, true},
                                         GroupCase{"HiddenLetsThrough", 0.0f, true, true, false, false},
                                         GroupCase{"NotBlockingLetsThrough", 1.0f, true, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiRoutingTest, InactiveElementsNeitherDrawNorTakeThePointer) {
    Button* button = MakeButton("gift", {0, 0});
    // The button is switched off before any frame has run, and the tap must then reach the
    // playfield as if nothing were there.
    button->gameObject().SetActive(false);
    TapCanvas(CanvasCentre());
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(playfield->taps, 1);
    EXPECT_TRUE(Paint().quads().empty());
}

TEST_F(UiRoutingTest, AClickActionMayRemoveItsOwnButton) {
    Button* button = MakeButton("close", {0, 0});
    // Added after the recording listener from MakeButton, so one click both records the name and
    // destroys the button that is handling it.
    button->AddListener([button] { Destroy(&button->gameObject()); });
    TapCanvas(CanvasCentre());
    Frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"close"});
    // The same spot is empty now, so the list doesn't grow.
    TapCanvas(CanvasCentre());
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiRoutingTest, GroupOpacityMultipliesDownTheHierarchyAndLaterCanvasesDrawOnTop) {
    RectTransform* outer = Element("outer", {0, 0}, {800, 800});
    outer->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* inner = Element("inner", {0, 0}, {400, 400}, &outer->gameObject());
    inner->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    UiImage* image = Panel("image", {0, 0}, {100, 100}, &inner->gameObject());
    image->color.a = 0.8f;
    image->cornerRadius = 20.0f;

    GameObject* overlayObject = engine.scene().CreateObject("overlay canvas");
    overlayObject->AddComponent<RectTransform>();
    // The higher order puts this canvas after the first one in the draw list, so its quad is the
    // last and covers the others.
    overlayObject->AddComponent<Canvas>()->sortingOrder = 1;
    Panel("cover", {0, 0}, {10, 10}, overlayObject)->color = glm::vec4(1, 0, 0, 1);
    canvas->sortingOrder = 0;

    const DrawList2D list = Paint();
    // Groups and canvases have no quad of their own; only the two images are drawn.
    ASSERT_EQ(list.quads().size(), 2u);
    // Both groups and the image's own alpha multiply: 0.5 × 0.5 × 0.8 = 0.2.
    EXPECT_NEAR(list.quads()[0].color.a, 0.2f, 1e-5f);
    EXPECT_NEAR(list.quads()[0].cornerRadius, 10.0f, 1e-5f) << "canvas units to pixels";
    EXPECT_EQ(list.quads()[1].color, glm::vec4(1, 0, 0, 1));
}

}  // namespace
