#pragma once

#include <filesystem>
#include <memory>

#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/IconLibrary.h"

class Font;

/// What the interface draws with: the font and its glyph atlas, and the procedural icons.
class UiResources {
public:
    /// Where fonts-dejavu-core puts the interface face on Debian.
    static constexpr const char* defaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    /// Reads the font; without it texts draw nothing (logged once), everything else works.
    explicit UiResources(const std::filesystem::path& fontPath);
    ~UiResources();

    /// Null when the font could not be read.
    const Font* font() const { return textFont.get(); }
    GlyphAtlas& glyphs() { return atlas; }
    IconLibrary& icons() { return iconLibrary; }

private:
    std::unique_ptr<Font> textFont;
    GlyphAtlas atlas;
    IconLibrary iconLibrary;
};
