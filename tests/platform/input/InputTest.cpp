/*
 * Drives the static input queries through a scripted source and checks what they report frame by
 * frame. A script call takes effect when the engine runs its next frame, so the tests follow a
 * pattern of script, frame, then query. Press and release are edges seen for one frame, while held
 * state lasts until a release. Because the queried state is static, the last test checks that it
 * does not leak from one engine into the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"

namespace {

class InputTest : public testing::Test {
protected:
    // The raw pointer is taken before ownership moves into the input system. It stays usable
    // because the engine member keeps that system for the whole test.
    InputTest() {
        auto source = std::make_unique<ScriptedInput>();
        script = source.get();
        engine.AddSystem(std::make_unique<InputSystem>(std::move(source)));
    }
    void Frame() { engine.Frame(1.0f / 60.0f); }

    Engine engine;
    ScriptedInput* script = nullptr;
};

// Expected answers of the three button queries after one frame. All three are needed, since a
// quick tap is pressed and released without being held.
struct PointerFrame {
    bool down;
    bool held;
    bool up;
};

struct PointerCase {
    const char* name;
    // Runs before the first frame and writes that frame's script.
    std::function<void(ScriptedInput&)> firstFrame;
    PointerFrame first;
    PointerFrame second;  // the following frame, with nothing scripted
};

// The fixture is already a test class, so just the parameter interface is added; TestWithParam
// would bring in a second test base.
class PointerEdges : public InputTest, public testing::WithParamInterface<PointerCase> {};

TEST_P(PointerEdges, ReportPressAndReleaseOnlyInTheirFrame) {
    GetParam().firstFrame(*script);
    Frame();
    EXPECT_EQ(Input::GetMouseButtonDown(0), GetParam().first.down);
    EXPECT_EQ(Input::GetMouseButton(0), GetParam().first.held);
    EXPECT_EQ(Input::GetMouseButtonUp(0), GetParam().first.up);
    // Nothing is scripted for this frame, so a press or release still reported now would be a
    // leftover edge.
    Frame();
    EXPECT_EQ(Input::GetMouseButtonDown(0), GetParam().second.down);
    EXPECT_EQ(Input::GetMouseButton(0), GetParam().second.held);
    EXPECT_EQ(Input::GetMouseButtonUp(0), GetParam().second.up);
}

// A tap presses and releases within one frame, so down and up are both true while held is already
// false. A press alone stays held in the second frame. Two presses without a release count as one,
// and a release without a press or a move changes no button.
INSTANTIATE_TEST_SUITE_P(Scripts, PointerEdges,
                         testing::Values(PointerCase{"Tap",
                                                     [](ScriptedInput& s) {
                                                         s.Tap({10, 20});
                                                     },
                                                     {true, false, true},
                                                     {false, false, false}},
                                         PointerCase{"PressHolds",
                                                     [](ScriptedInput& s) {
                                                         s.Press({10, 20});
                                                     },
                                                     {true, true, false},
                                                     {false, true, false}},
                                         PointerCase{"DoublePressIsOnePress",
                                                     [](ScriptedInput& s) {
                                                         s.Press({1, 1});
                                                         s.Press({2, 2});
                                                     },
                                                     {true, true, false},
                                                     {false, true, false}},
                                         PointerCase{"ReleaseWithoutPressIsNothing",
                                                     [](ScriptedInput& s) {
                                                         s.Release({1, 1});
                                                     },
                                                     {false, false, false},
                                                     {false, false, false}},
                                         PointerCase{"MoveIsNoPress",
                                                     [](ScriptedInput& s) {
                                                         s.MoveTo({5, 5});
                                                     },
                                                     {false, false, false},
                                                     {false, false, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, ReleaseComesInTheFrameItHappens) {
    script->Press({100, 200});
    Frame();
    // Scripted after the first frame, so the press edge belongs to an earlier frame and must be
    // gone when the release is reported.
    script->Release({110, 210});
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The position follows the release point, not the place where the press began.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(110, 210));
}

TEST_F(InputTest, OnlyThePrimaryButtonIsTracked) {
    script->Tap({1, 1});
    Frame();
    // Shows that the tap arrived, so the two negative checks below are not passing for lack of
    // input.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButtonUp(2));
}

TEST_F(InputTest, KeyRepeatWhileHeldIsNotANewPress) {
    script->HoldKey(KeyCode::Space);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    script->HoldKey(KeyCode::Space);  // auto-repeat
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    // A key that was never touched stays silent while another one is held.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    script->ReleaseKey(KeyCode::Space);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, InterfaceClaimLastsOneFrame) {
    script->Tap({1, 1});
    Frame();
    // The claim is made after the frame's input has been read and holds until the next frame
    // starts afresh.
    Input::MarkPointerTakenByInterface();
    EXPECT_TRUE(Input::pointerTakenByInterface());
    Frame();
    EXPECT_FALSE(Input::pointerTakenByInterface());
}

TEST(InputLifetime, ANewEngineStartsReleased) {
    {
        Engine first;
        auto source = std::make_unique<ScriptedInput>();
        // The source is scripted before it is moved away, as no pointer to it is kept here.
        source->Press({3, 3});
        source->HoldKey(KeyCode::A);
        first.AddSystem(std::make_unique<InputSystem>(std::move(source)));
        first.Frame(1.0f / 60.0f);
        // Proves that the first engine really left the button held; otherwise the checks on the
        // second engine would show nothing.
        ASSERT_TRUE(Input::GetMouseButton(0));
    }
    Engine second;
    // An empty script, so any button or key seen as held must have come from the first engine.
    second.AddSystem(std::make_unique<InputSystem>(std::make_unique<ScriptedInput>()));
    second.Frame(1.0f / 60.0f);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

}  // namespace
