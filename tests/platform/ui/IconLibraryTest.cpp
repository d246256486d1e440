/*
 * Paints icons through a fresh library and inspects the texture bytes. A table runs the same shape
 * checks over the listed kinds: empty corners, a solid area and soft edges. A separate case
 * samples single points for colour and for the kind that has no texture. Both read pixels through
 * one helper that assumes four channels per pixel.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Texture2D.h"
#include "platform/ui/IconLibrary.h"

namespace {

// Channels are widened to int so that differences between them may go negative.
struct Pixel {
    int r, g, b, a;
};

// Rows are counted from the bottom, as the lock check below relies on. The index is row * width +
// column, times 4 channels: in a texture 64 wide, (3, 2) starts at (2 * 64 + 3) * 4 = 524. There
// is no range check, so x and y must lie inside the texture.
Pixel At(const Texture2D& texture, int x, int y) {
    const auto* p = &texture.pixels()[(static_cast<std::size_t>(y) * texture.width() + x) * 4];
    return Pixel{p[0], p[1], p[2], p[3]};
}

struct IconCase {
    const char* name;
    IconKind kind;
};

class Icons : public testing::TestWithParam<IconCase> {};

TEST_P(Icons, HaveAShapeWithClearCornersAndSoftEdges) {
    IconLibrary library;
    const Texture2D* texture = library.Get(GetParam().kind);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->format(), Texture2D::Format::Rgba8);
    // Asking again must return the same pointer, not a second texture.
    EXPECT_EQ(library.Get(GetParam().kind), texture) << "painted once";
    constexpr int size = IconLibrary::iconSize;
    EXPECT_EQ(At(*texture, 0, 0).a, 0);
    EXPECT_EQ(At(*texture, size - 1, size - 1).a, 0);
    int opaque = 0;
    int partial = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int alpha = At(*texture, x, y).a;
            opaque += alpha == 255;
            partial += alpha > 0 && alpha < 255;
        }
    }
    EXPECT_GT(opaque, size * size / 10) << "a real shape, not a speck";
    EXPECT_GT(partial, size / 2) << "anti-aliased edges";
}

// A kind is tested only if it has a row here, so a new one has to be added by hand.
INSTANTIATE_TEST_SUITE_P(All, Icons,
                         testing::Values(IconCase{"Coin", IconKind::Coin}, IconCase{"Gem", IconKind::Gem},
                                         IconCase{"Lock", IconKind::Lock}, IconCase{"Gift", IconKind::Gift},
                                         IconCase{"Circle", IconKind::Circle}, IconCase{"Play", IconKind::Play},
                                         IconCase{"Cross", IconKind::Cross}, IconCase{"Hand", IconKind::Hand},
                                         IconCase{"Trophy", IconKind::Trophy}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IconLibrary, CoinIsGoldAndNoneHasNoTexture) {
    IconLibrary library;
    EXPECT_EQ(library.Get(IconKind::None), nullptr);
    const Texture2D& coin = *library.Get(IconKind::Coin);
    const Pixel face = At(coin, IconLibrary::iconSize * 3 / 4, IconLibrary::iconSize / 2);
    EXPECT_EQ(face.a, 255);
    EXPECT_GT(face.r, 200);
    EXPECT_GT(face.g, 150);
    EXPECT_LT(face.b, 100);
    // The lock's shackle is above its body: the top middle is grey metal, not the gold body.
    const Texture2D& lock = *library.Get(IconKind::Lock);
    const Pixel shackle = At(lock, IconLibrary::iconSize / 2 + 27, IconLibrary::iconSize * 3 / 4);
    EXPECT_EQ(shackle.a, 255);
    // Grey has nearly equal red and blue; in the gold tested above they differ by more than 100.
    EXPECT_LT(std::abs(shackle.r - shackle.b), 40);
}

}  // namespace
