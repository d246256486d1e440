#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenSystem.h"

/// A headless engine with a TweenSystem, stepped at 60 frames a second.
class TweenFixture : public testing::Test {
protected:
    static constexpr float frame = 1.0f / 60.0f;

    TweenFixture() { tweens = &engine.AddSystem(std::make_unique<TweenSystem>()); }

    /// Runs whole frames covering `seconds` (rounded to the nearest frame).
    void Run(float seconds) {
        for (int frames = static_cast<int>(seconds / frame + 0.5f); frames > 0; --frames) engine.Frame(frame);
    }

    Engine engine;
    TweenSystem* tweens = nullptr;
    GameObject* object = engine.scene().CreateObject("target");
};
