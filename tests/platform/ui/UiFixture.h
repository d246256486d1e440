#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/DrawList2D.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiSystem.h"

inline constexpr const char* testFontPath = UiResources::defaultFontPath;

/// A headless engine with scripted input, tweens and the interface on a 540×960 screen (half the reference
/// canvas, so one canvas unit is half a pixel), and one canvas.
class UiFixture : public testing::Test {
protected:
    UiFixture() {
        Screen::SetSize(540, 960);
        auto source = std::make_unique<ScriptedInput>();
        input = source.get();
        engine.AddSystem(std::make_unique<InputSystem>(std::move(source)));
        engine.AddSystem(std::make_unique<TweenSystem>());
        ui = &engine.AddSystem(std::make_unique<UiSystem>(testFontPath));
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
    }

    /// An element pinned at the centre of `parent` (the canvas when null), offset by `position`, of `size`
    /// canvas units.
    RectTransform* Element(const std::string& name, glm::vec2 position, glm::vec2 size, GameObject* parent = nullptr) {
        GameObject* object = engine.scene().CreateObject(name, parent ? parent : canvasObject);
        auto* element = object->AddComponent<RectTransform>();
        element->anchoredPosition = position;
        element->sizeDelta = size;
        return element;
    }
    /// The same with a solid image, which takes the pointer.
    UiImage* Panel(const std::string& name, glm::vec2 position, glm::vec2 size, GameObject* parent = nullptr) {
        return Element(name, position, size, parent)->gameObject().AddComponent<UiImage>();
    }

    /// Screen pixels of a canvas point on this screen (the canvas is 1080×1920 units here).
    static glm::vec2 ScreenOf(glm::vec2 canvasPoint) { return canvasPoint * 0.5f; }
    static glm::vec2 CanvasCentre() { return {540.0f, 960.0f}; }

    void Frame() { engine.Frame(1.0f / 60.0f); }
    DrawList2D Paint() {
        DrawList2D list;
        ui->PaintOverlay(list);
        return list;
    }

    Engine engine;
    ScriptedInput* input = nullptr;
    UiSystem* ui = nullptr;
    GameObject* canvasObject = engine.scene().CreateObject("canvas");
    Canvas* canvas = nullptr;
};
