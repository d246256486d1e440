#pragma once

#include <array>
#include <memory>

#include "platform/ui/IconKind.h"

class Texture2D;

/// Paints each icon once, on first use, into a texture of its own (RGBA, straight alpha, anti-aliased edges),
/// white where the icon takes the image's colour and in its own colours elsewhere.
class IconLibrary {
public:
    static constexpr int iconSize = 128;  ///< pixels on each side

    IconLibrary();
    ~IconLibrary();

    /// The icon's texture; null for IconKind::None.
    const Texture2D* Get(IconKind kind);

private:
    std::array<std::unique_ptr<Texture2D>, 10> textures;
};
