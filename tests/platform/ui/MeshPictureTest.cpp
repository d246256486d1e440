/*
 * Puts elements showing one shared mesh on the canvas, runs frames and counts the textured quads
 * in the painted list. Frame comes before each count, since pictures may take several frames to
 * appear. The cases cover the picture's pixel size after a screen change, the limit on pictures
 * per frame, and an element with no mesh.
 */
#include <memory>
#include <vector>

#include "UiFixture.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/MeshPicture.h"

namespace {

// Pictures of one shared mesh, each 200x100 canvas units: 100x50 pixels on this screen.
class MeshPictureTest : public UiFixture {
protected:
    MeshPicture* AddPicture(glm::vec2 position) {
        MeshPicture* picture = Element("Picture", position, {200, 100})->gameObject().AddComponent<MeshPicture>();
        picture->mesh = mesh;
        return picture;
    }
    /// The quads that carry a picture.
    int PicturesPainted() {
        // Adds 1 for each quad with a texture, so untextured quads in the list do not count.
        int painted = 0;
        const DrawList2D list = Paint();
        for (const Quad2D& quad : list.quads()) painted += quad.texture != nullptr;
        return painted;
    }

    std::shared_ptr<const Mesh> mesh = MeshBuilder().AddBox({2.0f, 1.0f, 1.0f}).Build();
};

TEST_F(MeshPictureTest, IsDrawnAtTheSizeItsElementTakesOnTheScreen) {
    MeshPicture* picture = AddPicture({0, 0});
    Frame();
    EXPECT_EQ(PicturesPainted(), 1);
    ASSERT_NE(picture->picture(), nullptr);
    EXPECT_EQ(picture->picture()->width(), 100);
    EXPECT_EQ(picture->picture()->height(), 50);

    Screen::SetSize(1080, 1920);
    Frame();
    // The count is not needed; painting takes the picture through a full pass at the new size
    // before its width is read.
    PicturesPainted();
    EXPECT_EQ(picture->picture()->width(), 200) << "drawn again for the larger screen";
    Screen::SetSize(540, 960);
}

TEST_F(MeshPictureTest, AFullPanelFillsInAFewPicturesAFrame) {
    std::vector<MeshPicture*> pictures;
    // Placed 200 units apart, so the 100-unit-high elements do not overlap.
    for (int i = 0; i < 8; ++i) pictures.push_back(AddPicture({0, -800.0f + 200.0f * static_cast<float>(i)}));
    const int perFrame = MeshPicture::kPicturesPerFrame;
    // Stops before the last, possibly partial batch. With 3 per frame it would check 3 and 6, and
    // the frame after the loop would bring the total to 8.
    for (int frame = 1; frame * perFrame < 8; ++frame) {
        Frame();
        EXPECT_EQ(PicturesPainted(), frame * perFrame) << "frame " << frame;
    }
    Frame();
    EXPECT_EQ(PicturesPainted(), 8);
}

TEST_F(MeshPictureTest, WithoutAMeshNothingIsPainted) {
    AddPicture({0, 0})->mesh = nullptr;
    Frame();
    EXPECT_EQ(PicturesPainted(), 0);
}

}  // namespace
