/*
 * Checks the quads a label paints: which characters get one, how shadows pair with glyphs, and at
 * what size glyphs are kept in the atlas. Each test sets the label's text, calls Paint and
 * inspects the draw list in screen pixels. They need the font that the interface loads from the
 * fixture's path.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiResources.h"

namespace {

class TextTest : public UiFixture {
protected:
    void SetUp() override {
        // Skipping here leaves the label null, which is harmless because gtest doesn't run the
        // test body after a skip in SetUp.
        if (!ui->resources().font()) GTEST_SKIP() << testFontPath << " is missing";
        label = Element("label", {0, 0}, {800, 200})->gameObject().AddComponent<Text>();
        label->fontSize = 60.0f;
    }
    Text* label = nullptr;
};

TEST_F(TextTest, DrawsEachVisibleCharacterFromTheAtlasWithItsShadowUnderneath) {
    label->text = "<color=#4FFF2F>+10</color> XP";
    const DrawList2D list = Paint();
    const std::size_t characters = 5;  // "+10XP"
    // The list holds all the shadows first and then all the glyphs, so the shadow at i belongs to
    // the glyph at i + 5. The space has no quad.
    ASSERT_EQ(list.quads().size(), 2 * characters);
    const glm::vec4 lime(0x4F / 255.0f, 1.0f, 0x2F / 255.0f, 1.0f);
    for (std::size_t i = 0; i < characters; ++i) {
        const Quad2D& shadow = list.quads()[i];
        const Quad2D& glyph = list.quads()[i + characters];
        EXPECT_EQ(glyph.texture, &ui->resources().glyphs().texture());
        EXPECT_EQ(glm::vec3(shadow.color), glm::vec3(0.0f));
        // The offset is in canvas units and the corners are in pixels, hence the half.
        EXPECT_NEAR(glyph.corners[0].x - shadow.corners[0].x, -label->shadowOffset.x * 0.5f, 0.01f);
        EXPECT_EQ(glyph.color, i < 3 ? lime : glm::vec4(1.0f)) << "character " << i;
    }
    // The glyphs sit in the label's rectangle on screen (70..470 by 430..530 pixels on this screen).
    for (const Quad2D& quad : list.quads()) {
        EXPECT_GT(quad.corners[0].x, 70.0f);
        EXPECT_LT(quad.corners[2].x, 470.0f);
        EXPECT_GT(quad.corners[0].y, 430.0f);
        EXPECT_LT(quad.corners[2].y, 530.0f);
    }
}

TEST_F(TextTest, GlyphsAreRasterizedAtTheScreensPixelSizeOnce) {
    label->text = "AAAA";
    label->shadowColor.a = 0.0f;
    // The first paint fills the atlas with one entry for the four equal letters.
    Paint();
    EXPECT_EQ(ui->resources().glyphs().glyphCount(), 1u);
    const Quad2D quad = Paint().quads().front();
    // 60 canvas units at half a pixel per unit: a 30-pixel em, so a capital is about 22 pixels tall.
    EXPECT_NEAR(quad.corners[2].y - quad.corners[0].y, 22.0f, 2.0f);
    const glm::vec2 uvSize = quad.uvMax - quad.uvMin;
    // The texture coordinates are fractions of the atlas, so multiplying by its height gives
    // texels.
    EXPECT_NEAR(uvSize.y * static_cast<float>(ui->resources().glyphs().texture().height()),
                quad.corners[2].y - quad.corners[0].y, 0.5f)
        << "one texel per pixel";
}

}  // namespace
