/*
 * Draws small scenes with the real Renderer into an offscreen window and checks the captured
 * pixels and the draw statistics. SetUp creates the renderer, hands it to the engine as a system
 * and registers a painter that adds the test's quads to the overlay. A test fills the scene with
 * cameras, lights and meshes, calls Draw to render and read back one frame, and looks up pixels
 * with PixelAt, often at points the camera projects from the world. The window is shared between
 * tests, so one that changes its size must put it back.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/internal/GlProgram.h"
#include "platform/render/internal/ShaderSource.h"
#include "support/OffscreenWindow.h"

namespace {

// Paints whatever the test put in its list.
class ListPainter final : public OverlayPainter {
public:
    std::vector<Quad2D> quads;
    void PaintOverlay(DrawList2D& list) override {
        for (const Quad2D& quad : quads) list.Add(quad);
    }
};

class RendererTest : public testing::Test {
protected:
    void SetUp() override {
        LB_REQUIRE_WINDOW();
        Result<std::unique_ptr<Renderer>> created = Renderer::Create(*OffscreenWindow::Get());
        ASSERT_TRUE(created) << created.error().message;
        // The engine takes over the renderer here; the raw pointer kept for the tests is valid
        // only as long as the engine holds it.
        renderer = &engine.AddSystem(std::move(*created));
        renderer->AddOverlayPainter(painter);
    }

    // Looking down at the origin from the front, as the game's camera does.
    Camera* AddCamera(glm::vec3 position = {0, 6, 6}, glm::vec3 euler = {45, 180, 0}) {
        // From 6 up and 6 out, a pitch of 45 degrees and a half turn aim the view exactly at the
        // origin.
        GameObject* object = engine.scene().CreateObject("camera");
        object->tag = "MainCamera";
        object->transform().SetPosition(position);
        object->transform().SetEulerAngles(euler);
        Camera* camera = object->AddComponent<Camera>();
        camera->fieldOfView = 50.0f;
        // A blue of 0.25 reads back as 64, since 0.25 * 255 = 63.75; the background checks below
        // rely on it.
        camera->backgroundColor = {0.0f, 0.0f, 0.25f, 1.0f};
        return camera;
    }
    Light* AddLight(glm::vec3 euler) {
        GameObject* object = engine.scene().CreateObject("light");
        object->transform().SetEulerAngles(euler);
        return object->AddComponent<Light>();
    }
    MeshRenderer* AddMesh(const std::shared_ptr<const Mesh>& mesh, glm::vec3 position, const Material& material) {
        GameObject* object = engine.scene().CreateObject("mesh");
        object->transform().SetPosition(position);
        MeshRenderer* drawn = object->AddComponent<MeshRenderer>();
        drawn->mesh = mesh;
        drawn->material = material;
        return drawn;
    }
    static Material Plain(glm::vec3 color) {
        Material material;
        material.color = glm::vec4(color, 1.0f);
        material.smoothness = 0.0f;
        return material;
    }
    Image Draw() {
        renderer->DrawFrame();
        return renderer->CaptureFrame();
    }
    // The captured pixel under a screen point (origin bottom-left, as Camera and Input use).
    static glm::ivec3 PixelAt(const Image& image, glm::vec2 screen) {
        // Image rows count from the top, so y is flipped: in a frame 300 high, screen y 23 is row
        // 276. The result holds ints, so tests can add margins to the channels without wrapping at
        // 255.
        const glm::u8vec4 pixel = image.At(static_cast<int>(screen.x), image.height() - 1 - static_cast<int>(screen.y));
        return {pixel.r, pixel.g, pixel.b};
    }

    Engine engine;
    Renderer* renderer = nullptr;
    ListPainter painter;
    std::shared_ptr<const Mesh> box = MeshBuilder().AddBox({1, 1, 1}).Build();
    std::shared_ptr<const Mesh> coin = MeshBuilder().AddCoin(0.25f, 0.07f).Build();
};

TEST_F(RendererTest, ShadersCompileAsDesktopCoreAndAsGlslEs300) {
    LB_REQUIRE_WINDOW();
    for (const ShaderSource& source : ShaderSources::All()) {
        const Result<GlProgram> core = GlProgram::Build(source, ShaderDialect::DesktopCore);
        EXPECT_TRUE(core) << core.error().message;
    }
    // The desktop shaders are already checked at this point, so a driver without the extension
    // skips only the GLSL ES half.
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) {
        GTEST_SKIP() << "this driver cannot compile GLSL ES 3.00 on a desktop context";
    }
    for (const ShaderSource& source : ShaderSources::All()) {
        const Result<GlProgram> es = GlProgram::Build(source, ShaderDialect::Es300);
        EXPECT_TRUE(es) << es.error().message;
    }
}

TEST_F(RendererTest, DrawCallsStayTheSameFrom100To2000Coins) {
    AddCamera();
    AddLight({60, 160, 0});
    // The unit box centred at -0.5 and stretched to 10 by 1 by 10 puts the top of the floor at y =
    // 0, reaching from -5 to 5.
    AddMesh(box, {0, -0.5f, 0}, Plain({0.1f, 0.1f, 0.2f}))->transform().SetLocalScale({10, 1, 10});
    std::vector<int> drawCalls;
    int coins = 0;
    for (const int target : {100, 500, 2000}) {
        // The count carries over, so each target adds only the difference: 100 coins, then 400,
        // then 1500.
        for (; coins < target; ++coins) {
            Material material = Plain({1.0f, 0.8f, 0.2f});
            if (coins % 5 == 0) material.emission = {0.2f, 0.4f, 1.0f};  // power coins: other material, same batch
            // Coins fill rows of 40: coin 0 sits at x -4.0, z -2.5 and coin 1999, in column 39 of
            // row 49, at x 3.8, z 2.4, so their centres all stay over the floor.
            AddMesh(coin,
                    {static_cast<float>(coins % 40) * 0.2f - 4.0f, 0.05f, static_cast<float>(coins / 40) * 0.1f - 2.5f},
                    material);
        }
        renderer->DrawFrame();
        EXPECT_EQ(renderer->stats().instances, target + 1);
        drawCalls.push_back(renderer->stats().drawCalls);
    }
    EXPECT_EQ(drawCalls[0], 4) << "floor and coins, each once in the shadow pass and once in the main pass";
    EXPECT_EQ(drawCalls[1], drawCalls[0]);
    EXPECT_EQ(drawCalls[2], drawCalls[0]);
}

TEST_F(RendererTest, LitGoldCoinAndGlowingPowerCoinShowWhereTheCameraSeesThem) {
    const Camera* camera = AddCamera();
    AddLight({60, 160, 0});
    AddMesh(box, {0, -0.5f, 0}, Plain({0.05f, 0.05f, 0.08f}))->transform().SetLocalScale({10, 1, 10});
    Material gold;
    gold.color = {1.0f, 0.76f, 0.22f, 1.0f};
    gold.metallic = 1.0f;
    gold.smoothness = 0.75f;
    Material power = Plain({0.1f, 0.3f, 1.0f});
    power.emission = {0.1f, 0.3f, 1.0f};
    AddMesh(coin, {-1, 0.04f, 0}, gold)->transform().SetLocalScale({3, 3, 3});
    AddMesh(coin, {1, 0.04f, 0}, power)->transform().SetLocalScale({3, 3, 3});
    const Image frame = Draw();
    ASSERT_EQ(frame.width(), OffscreenWindow::kWidth);
    ASSERT_EQ(frame.height(), OffscreenWindow::kHeight);

    const glm::ivec3 goldPixel = PixelAt(frame, camera->WorldToScreenPoint({-1, 0.075f, 0}));
    EXPECT_GT(goldPixel.r, 120) << goldPixel.r << "," << goldPixel.g << "," << goldPixel.b;
    EXPECT_GT(goldPixel.r, goldPixel.b + 60);
    EXPECT_GT(goldPixel.g, goldPixel.b + 30);
    const glm::ivec3 bluePixel = PixelAt(frame, camera->WorldToScreenPoint({1, 0.075f, 0}));
    EXPECT_GT(bluePixel.b, 150) << bluePixel.r << "," << bluePixel.g << "," << bluePixel.b;
    EXPECT_GT(bluePixel.b, bluePixel.r + 80);
    // Above the horizon only the clear colour, exactly as written (sRGB).
    const glm::u8vec4 sky = frame.At(2, 2);
    EXPECT_EQ(glm::ivec3(sky.r, sky.g, sky.b), glm::ivec3(0, 0, 64));
}

TEST_F(RendererTest, AFloatingBoxShadowsTheFloorUnderIt) {
    const Camera* camera = AddCamera();
    AddLight({90, 0, 0});  // straight down
    AddMesh(box, {0, -0.5f, 0}, Plain({0.8f, 0.8f, 0.8f}))->transform().SetLocalScale({10, 1, 10});
    // Hanging from y 1.5 to 2.5, the box shades the floor for x from -0.5 to 0.5, so the origin is
    // dark and x = 1.5 is lit. It doesn't hide the origin from the camera: the line of sight
    // passes z = 1.5 at y = 1.5, in front of the box, which ends at z = 0.5.
    AddMesh(box, {0, 2, 0}, Plain({0.8f, 0.2f, 0.2f}));
    const Image frame = Draw();
    const glm::ivec3 shadowed = PixelAt(frame, camera->WorldToScreenPoint({0, 0, 0}));
    const glm::ivec3 lit = PixelAt(frame, camera->WorldToScreenPoint({1.5f, 0, 0}));
    EXPECT_LT(shadowed.g + 40, lit.g) << "shadowed " << shadowed.g << ", lit " << lit.g;
}

TEST_F(RendererTest, OverlayQuadsDrawOnTopWithRoundedCornersAndTextures) {
    AddCamera();
    Texture2D glyph(2, 2, Texture2D::Format::Alpha8);
    // The single channel holds coverage; at 255 the quad keeps its own colour, yellow.
    glyph.Fill(255, 0, 0, 0);
    Texture2D picture(1, 1, Texture2D::Format::Rgba8);
    picture.Fill(0, 255, 0, 255);

    Quad2D rounded = Quad2D::Rect({20, 20}, {120, 120}, {1, 0, 0, 1});
    rounded.cornerRadius = 30.0f;
    Quad2D coverage = Quad2D::Rect({150, 20}, {200, 70}, {1, 1, 0, 1});
    // The quad only points at its texture, so glyph and picture have to live until Draw has
    // returned.
    coverage.texture = &glyph;
    Quad2D textured = Quad2D::Rect({150, 100}, {200, 150}, {1, 1, 1, 1});
    textured.texture = &picture;
    Quad2D ring = Quad2D::Rect({20, 200}, {120, 300}, {1, 1, 1, 1});
    // A radius of half the side makes a circle around (70, 250). With an outline of 8 the ring
    // lies 42 to 50 from its centre, so (70, 204) at 46 is on it.
    ring.cornerRadius = 50.0f;
    ring.outlineWidth = 8.0f;
    painter.quads = {rounded, coverage, textured, ring};
    const Image frame = Draw();

    EXPECT_EQ(PixelAt(frame, {70, 70}), glm::ivec3(255, 0, 0));
    // The corner's arc is centred at (50, 50) with radius 30, and this pixel is about 38 away.
    EXPECT_EQ(PixelAt(frame, {23, 23}), glm::ivec3(0, 0, 64)) << "outside the rounded corner";
    EXPECT_EQ(PixelAt(frame, {175, 45}), glm::ivec3(255, 255, 0));
    EXPECT_EQ(PixelAt(frame, {175, 125}), glm::ivec3(0, 255, 0));
    EXPECT_EQ(PixelAt(frame, {70, 250}), glm::ivec3(0, 0, 64)) << "inside the ring";
    EXPECT_EQ(PixelAt(frame, {70, 204}), glm::ivec3(255, 255, 255)) << "on the ring";
    // Solid quads join any run; the two textures need a call each.
    EXPECT_EQ(renderer->stats().overlayDrawCalls, 2);
}

TEST_F(RendererTest, ScreenFollowsTheDrawableAndNoCameraStillDrawsTheOverlay) {
    painter.quads = {Quad2D::Rect({0, 0}, {10, 10}, {1, 1, 1, 1})};
    const Image frame = Draw();
    EXPECT_EQ(Screen::width(), OffscreenWindow::kWidth);
    EXPECT_EQ(Screen::height(), OffscreenWindow::kHeight);
    EXPECT_EQ(PixelAt(frame, {5, 5}), glm::ivec3(255, 255, 255));
    // Without a camera there is no background colour to clear to, so the rest of the frame is
    // black.
    EXPECT_EQ(PixelAt(frame, {50, 50}), glm::ivec3(0, 0, 0));
    EXPECT_EQ(renderer->stats().meshBatches, 0);
}

TEST_F(RendererTest, MultisamplingSmoothsASlantedEdge) {
    if (renderer->msaaSamples() < 2) GTEST_SKIP() << "this driver offers no multisampled targets";
    // Corners are not rounded, so only MSAA can give the edge in-between values.
    painter.quads = {Quad2D::Rotated({135, 240}, {150, 150}, 0.3f, {1, 1, 1, 1})};
    const Image frame = Draw();
    int partial = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const int red = frame.At(x, y).r;
            // Quad and background are pure white and black here, so a red value between the two
            // can only come from a blended edge.
            partial += red > 20 && red < 235 ? 1 : 0;
        }
    }
    EXPECT_GT(partial, 100) << "edge pixels between the quad and the background";
}

TEST_F(RendererTest, AResizedWindowGetsAFrameOfItsNewSize) {
    AddCamera();
    SDL_Window* handle = OffscreenWindow::Get()->handle();
    SDL_SetWindowSize(handle, 200, 300);
    const Image resized = Draw();
    // The size goes back before the checks, so a failing one can't leave the shared window small
    // for the tests after it.
    SDL_SetWindowSize(handle, OffscreenWindow::kWidth, OffscreenWindow::kHeight);
    EXPECT_EQ(resized.width(), 200);
    EXPECT_EQ(resized.height(), 300);
    EXPECT_EQ(Screen::width(), 200);
    EXPECT_EQ(Screen::height(), 300);
    // One more frame shows that the renderer follows the window back as well.
    EXPECT_EQ(Draw().width(), OffscreenWindow::kWidth);
}

}  // namespace
