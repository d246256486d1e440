/*
 * Presses keys through scripted input and reads the global time scale that the CPI component sets.
 * Space turns a scale of 1 into 0 and any other scale tried into 1; other keys leave it alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analytics/CPI.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"

namespace {

class CPITest : public testing::Test {
protected:
    CPITest() {
        auto source = std::make_unique<ScriptedInput>();
        // Taken before the move; the InputSystem owns the object from then on.
        script = source.get();
        engine.AddSystem(std::make_unique<InputSystem>(std::move(source)));
        engine.scene().CreateObject("CPI")->AddComponent<CPI>();
    }
    // The three-press test ends at scale 0, which would otherwise carry over to later tests.
    ~CPITest() override { Time::SetTimeScale(1.0f); }

    float PressSpace() {
        script->PressKey(KeyCode::Space);
        // The component sees the key only when a frame runs.
        engine.Frame(1.0f / 60.0f);
        return Time::timeScale();
    }

    Engine engine;
    ScriptedInput* script = nullptr;
};

TEST_F(CPITest, SpaceStopsAndRestartsTheClock) {
    std::vector<float> scales;
    for (int press = 0; press < 3; ++press) scales.push_back(PressSpace());
    EXPECT_EQ(scales, (std::vector<float>{0.0f, 1.0f, 0.0f}));
}

TEST_F(CPITest, AnyOtherScaleGoesBackToOne) {
    Time::SetTimeScale(0.5f);
    EXPECT_EQ(PressSpace(), 1.0f);
}

TEST_F(CPITest, OtherKeysAndIdleFramesChangeNothing) {
    script->PressKey(KeyCode::Escape);
    engine.Frame(1.0f / 60.0f);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
