#pragma once

#include <filesystem>
#include <memory>

#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/IconLibrary.h"

class Font;

/// What the interface draws with: the font and its glyph atlas, and the procedural icons.
class UiResources {
public:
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
