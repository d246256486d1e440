/*
 * Draws simple meshes into a texture with MeshPortrait::Render and judges the result by reading
 * pixels back. At picks out one pixel, and CoverageOf scans the whole picture through At to find
 * the bounds of the pixels with any alpha and the number of partly covered ones. The tests use
 * these to check how the subject is fitted, lit and smoothed, and that an empty mesh draws
 * nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshPortrait.h"
#include "platform/render/Texture2D.h"

namespace {

glm::u8vec4 At(const Texture2D& picture, int x, int y) {
    // Rows are packed without gaps, four bytes to a pixel: in a picture 200 wide, pixel (3, 2)
    // starts at byte (2 * 200 + 3) * 4 = 1612.
    const std::uint8_t* p = &picture.pixels()[(static_cast<std::size_t>(y) * picture.width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The columns and rows where anything of the subject shows.
struct Covered {
    // The bounds start inside out, so the first covered pixel sets both; with none, high stays at
    // -1.
    glm::ivec2 low{1 << 30};
    glm::ivec2 high{-1};
    int partial = 0;
};

Covered CoverageOf(const Texture2D& picture) {
    Covered covered;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int alpha = At(picture, x, y).a;
            if (alpha == 0) continue;
            covered.low = glm::min(covered.low, glm::ivec2(x, y));
            covered.high = glm::max(covered.high, glm::ivec2(x, y));
            covered.partial += alpha < 255;
        }
    }
    return covered;
}

Material Plastic(glm::vec3 color) {
    Material material;
    material.color = glm::vec4(color, 1.0f);
    return material;
}

TEST(MeshPortrait, FitsTheSubjectInsideItsMarginOnATransparentGround) {
    // A long flat bar: its length decides the fit.
    const std::shared_ptr<const Mesh> bar = MeshBuilder().AddBox({4.0f, 1.0f, 1.0f}).Build();
    PortraitView view;
    view.size = {200, 100};
    view.margin = 0.1f;
    const std::unique_ptr<Texture2D> picture = MeshPortrait::Render(*bar, Plastic({0.9f, 0.1f, 0.1f}), view);
    ASSERT_EQ(picture->width(), 200);
    ASSERT_EQ(picture->height(), 100);
    EXPECT_EQ(At(*picture, 0, 0).a, 0);
    EXPECT_EQ(At(*picture, 199, 99).a, 0);
    const Covered covered = CoverageOf(*picture);
    // A margin of 0.1 takes 20 of the 200 columns on each side, leaving 160 from 20 to 179; at
    // four to one the bar is then 40 rows tall.
    EXPECT_NEAR(covered.low.x, 20, 1) << "the margin on the left";
    EXPECT_NEAR(covered.high.x, 179, 1) << "and on the right";
    EXPECT_NEAR(covered.high.y - covered.low.y + 1, 40, 2) << "a quarter as tall as long";
    const glm::u8vec4 middle = At(*picture, 100, 50);
    EXPECT_EQ(middle.a, 255);
    EXPECT_GT(middle.r, 2 * std::max(middle.g, middle.b)) << "the material's colour";

    view.turn = EulerDegrees({0.0f, 0.0f, 20.0f});
    EXPECT_GT(CoverageOf(*MeshPortrait::Render(*bar, Plastic(glm::vec3(1.0f)), view)).partial, 100)
        << "slanted edges are smoothed";
}

TEST(MeshPortrait, TheFaceTurnedToTheLightIsTheBrightestAndTheTurnShowsIt) {
    const std::shared_ptr<const Mesh> cube = MeshBuilder().AddBox(glm::vec3(1.0f)).Build();
    PortraitView view;
    view.size = {120, 120};
    view.supersample = 1;
    // Seen from above at a slant: the top in the upper half, the front below it.
    view.turn = EulerDegrees({40.0f, 0.0f, 0.0f});
    const std::unique_ptr<Texture2D> picture = MeshPortrait::Render(*cube, Plastic(glm::vec3(0.8f)), view);
    // Row 85 of 120 lies in the upper half, as rows are counted from the bottom.
    const glm::u8vec4 top = At(*picture, 60, 85);
    const glm::u8vec4 front = At(*picture, 60, 30);
    ASSERT_EQ(top.a, 255);
    ASSERT_EQ(front.a, 255);
    EXPECT_GT(top.g, front.g + 10) << "the key light comes from above";
}

TEST(MeshPortrait, AnEmptyMeshLeavesThePictureClear) {
    const Mesh empty({}, {});
    const std::unique_ptr<Texture2D> picture = MeshPortrait::Render(empty, Material{}, PortraitView{});
    EXPECT_EQ(CoverageOf(*picture).high.x, -1);
}

}  // namespace
