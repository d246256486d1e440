/*
 * Reads one scalable face through FreeType and serves it in two ways. Layout metrics come from
 * unscaled font units and are multiplied up to the requested size, while Rasterize sets a pixel
 * size on the face and copies out a hinted bitmap. Both share the face's single glyph slot, which
 * each load overwrites, so results are copied out at once.
 */
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fmt/format.h>

struct Font::Face {
    FT_Library library = nullptr;
    FT_Face handle = nullptr;
    float unitsPerEm = 2048.0f;
    int currentPixelSize = 0;

    // The face goes before the library, because closing the library also frees the faces opened
    // from it. The null checks cover a Load that stopped halfway.
    ~Face() {
        if (handle) FT_Done_Face(handle);
        if (library) FT_Done_FreeType(library);
    }
};

Result<std::unique_ptr<Font>> Font::Load(const std::filesystem::path& path) {
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0) return Error{1, "FreeType could not start"};
    if (FT_New_Face(face->library, path.c_str(), 0, &face->handle) != 0) {
        return Error{2, fmt::format("cannot read the font {}", path.string())};
    }
    // The metrics below rest on font units, which a bitmap-only face does not provide. Each early
    // return also releases whatever `face` has opened so far.
    if (!FT_IS_SCALABLE(face->handle)) return Error{3, fmt::format("the font {} is not scalable", path.string())};
    face->unitsPerEm = static_cast<float>(face->handle->units_per_EM);
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<Font>(new Font(std::move(face)));
}

Font::Font(std::unique_ptr<Face> loaded) : face(std::move(loaded)) {}

Font::~Font() = default;

// Caches the advance in font units, so one entry serves every size: 1024 units in a face of 2048
// per em give 16 at size 32. If the glyph fails to load, 0 is cached and it is not tried again.
float Font::Advance(char32_t codepoint, float size) const {
    auto found = advances.find(codepoint);
    if (found == advances.end()) {
        const FT_UInt index = FT_Get_Char_Index(face->handle, codepoint);
        int units = 0;
        if (FT_Load_Glyph(face->handle, index, FT_LOAD_NO_SCALE) == 0)
            units = static_cast<int>(face->handle->glyph->advance.x);
        found = advances.emplace(codepoint, units).first;
    }
    return static_cast<float>(found->second) * size / face->unitsPerEm;
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
    if (!FT_HAS_KERNING(face->handle)) return 0.0f;
    // Starts at zero, so a failed lookup adds no kerning.
    FT_Vector kerning{};
    FT_Get_Kerning(face->handle, FT_Get_Char_Index(face->handle, left), FT_Get_Char_Index(face->handle, right),
                   FT_KERNING_UNSCALED, &kerning);
    return static_cast<float>(kerning.x) * size / face->unitsPerEm;
}

float Font::ascender(float size) const { return static_cast<float>(face->handle->ascender) * size / face->unitsPerEm; }

float Font::descender(float size) const {
    return static_cast<float>(face->handle->descender) * size / face->unitsPerEm;
}

float Font::lineHeight(float size) const { return static_cast<float>(face->handle->height) * size / face->unitsPerEm; }

GlyphBitmap Font::Rasterize(char32_t codepoint, int pixelSize) const {
    GlyphBitmap bitmap;
    // The pixel size is state on the face, set only when it changes. It is recorded after success,
    // so a failed size is tried again next time; on failure the caller gets an empty bitmap.
    if (pixelSize != face->currentPixelSize) {
        if (FT_Set_Pixel_Sizes(face->handle, 0, static_cast<FT_UInt>(pixelSize)) != 0) return bitmap;
        face->currentPixelSize = pixelSize;
    }
    const FT_UInt index = FT_Get_Char_Index(face->handle, codepoint);
    // Light hinting keeps the horizontal shapes that the unhinted layout assumed.
    if (FT_Load_Glyph(face->handle, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return bitmap;
    const FT_GlyphSlot slot = face->handle->glyph;
    bitmap.width = static_cast<int>(slot->bitmap.width);
    bitmap.height = static_cast<int>(slot->bitmap.rows);
    bitmap.left = slot->bitmap_left;
    bitmap.top = slot->bitmap_top;
    bitmap.coverage.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
    for (int row = 0; row < bitmap.height; ++row) {
        // Rows in the slot are `pitch` bytes apart, which may be more than the width; the copy
        // packs them tightly.
        const unsigned char* source = slot->bitmap.buffer + row * slot->bitmap.pitch;
        std::copy(source, source + bitmap.width,
                  bitmap.coverage.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width);
    }
    return bitmap;
}
