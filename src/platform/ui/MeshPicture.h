#pragma once

#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"

class Mesh;
class Texture2D;

/// Shows a mesh in its element: MeshPortrait draws it into a picture of the size the element takes on the
/// screen, when first painted and again when that size changes. Only a few pictures are drawn a frame, so a
/// panel full of them fills in over its opening motion instead of stalling one frame. It lets the pointer through.
class MeshPicture final : public ComponentT<MeshPicture, Graphic> {
public:
    std::shared_ptr<const Mesh> mesh;  ///< may be null: nothing is drawn
    Material material;
    /// The mesh's turn before the camera (see PortraitView::turn).
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};

    static constexpr int kPicturesPerFrame = 3;

    MeshPicture() { raycastTarget = false; }

    void Paint(DrawList2D& list, const UiPaintContext& context) const override;

    /// Draws the picture for `pixels` now, whatever this frame has drawn already.
    void DrawPicture(glm::ivec2 pixels) const;
    /// The picture last drawn; null until one is.
    const Texture2D* picture() const { return texture.get(); }

private:
    // A cache of what Paint shows, so painting stays a const query of the element.
    mutable std::shared_ptr<Texture2D> texture;
};
