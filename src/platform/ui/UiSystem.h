#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/core/Handle.h"
#include "platform/render/DrawList2D.h"

class Button;
class Canvas;
class GameObject;
class RectTransform;
class UiResources;

/// Runs the interface: routes the frame's press to the topmost element that takes the pointer (and tells Input
/// so, so the playfield ignores it), clicks buttons, and paints every active canvas over the scene in hierarchy
/// order. Add it after the InputSystem, and register it with the renderer as an overlay painter when there is
/// one; without a renderer it routes the pointer just the same.
class UiSystem final : public EngineSystem, public OverlayPainter {
public:
    explicit UiSystem(const std::filesystem::path& fontPath);
    ~UiSystem() override;

    /// The running engine's interface, or null.
    static UiSystem* Current();

    void SampleInput() override;
    void PaintOverlay(DrawList2D& list) override;

    /// The topmost element under `screenPoint` (pixels, origin bottom-left) that takes the pointer, or null.
    RectTransform* ElementAt(glm::vec2 screenPoint) const;
    UiResources& resources() { return *uiResources; }

private:
    /// An element as the frame sees it, in drawing order.
    struct Node {
        RectTransform* element;
        glm::mat3 toScreen;
        float alpha;
        bool takesPointer;  // every group above lets the pointer through to it
        bool greyed;
    };

    std::vector<Node> CollectNodes() const;
    void Visit(GameObject& object, const glm::mat3& parentToScreen, float alpha, bool takesPointer, bool greyed,
               std::vector<Node>& nodes) const;
    static bool Blocks(const Node& node);
    static Button* ButtonFor(RectTransform* element);

    std::unique_ptr<UiResources> uiResources;
    Handle<Button> pressedButton;
};
