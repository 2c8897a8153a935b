// The GL device on an offscreen context: programs built when first needed (a 2D
// frame compiles no mesh program; a mesh drawn on a later frame still draws), and
// mipmapped textures complete down to 1x1, also when changed or resized. Skips when
// no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlRenderDevice.h"

using namespace Engine;

namespace {

constexpr int SIZE = 64;

struct GlDevice : ::testing::Test {
    std::unique_ptr<Window> window;
    std::unique_ptr<Gl::GlRenderDevice> device;
    Texture shot;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        WindowOptions wo;
        wo.width = SIZE;
        wo.height = SIZE;
        window = Sdl::SdlWindow::Open(wo, &error);
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        device = std::make_unique<Gl::GlRenderDevice>();
    }

    static RenderFrame Frame() {
        RenderFrame f;
        f.width = f.height = SIZE;
        f.clearColor = {0, 0, 1, 1};
        return f;
    }
    // Draws `f` and gives the colour at the middle of the picture.
    glm::vec3 Draw(const RenderFrame& f) {
        device->Render(f);
        device->Finish();
        EXPECT_TRUE(device->ReadPixels(shot));
        const std::uint8_t* p = shot.At(SIZE / 2, SIZE / 2);
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
};

// A quad over the whole picture (clip space: the frame's matrices stay identity).
Mesh ScreenQuad() {
    Mesh m;
    m.positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    m.normals.assign(4, {0, 0, -1});
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

bool Near(glm::vec3 a, glm::vec3 b, float tol = 0.03f) { return glm::distance(a, b) < tol; }

TEST_F(GlDevice, MeshProgramsBuildOnTheFrameThatFirstDrawsThem) {
    RenderFrame ui = Frame();
    ui.ui.Solid({0, 0, SIZE, SIZE}, {1, 0, 0, 1});
    EXPECT_TRUE(Near(Draw(ui), {1, 0, 0}));
    EXPECT_EQ(device->LastStats().programBuilds, 0);

    const Mesh quad = ScreenQuad();
    Material unlit("Unlit");
    unlit.SetColor("_BaseColor", {0, 1, 0, 1});
    RenderFrame mesh = Frame();
    mesh.hasCamera = true;
    mesh.items.push_back({&quad, &unlit});
    EXPECT_TRUE(Near(Draw(mesh), {0, 1, 0}));
    EXPECT_EQ(device->LastStats().programBuilds, 1);
    Draw(mesh);
    EXPECT_EQ(device->LastStats().programBuilds, 0);

    // Prepared between frames: the frame that first draws it builds nothing.
    device->PrepareShader("Flash");
    Material flash("Flash");
    flash.SetColor("_BaseColor", {1, 1, 0, 1});
    mesh.items = {{&quad, &flash}};
    EXPECT_TRUE(Near(Draw(mesh), {1, 1, 0}));
    EXPECT_EQ(device->LastStats().programBuilds, 0);
}

TEST_F(GlDevice, AMinifiedMipmappedTextureShowsTheMeanOfItsTexels) {
    // One-texel black and white stripes, drawn at an eighth of their size: the level
    // sampled is a mean grey. A chain that stops short of 1x1 leaves the texture
    // incomplete, and GL samples it black.
    auto stripes = std::make_shared<Texture>();
    stripes->Resize(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = stripes->At(x, y);
            p[0] = p[1] = p[2] = x % 2 ? 255 : 0;
            p[3] = 255;
        }
    Textures::Register("test:stripes", stripes);
    RenderFrame f = Frame();
    f.ui.Textured({SIZE / 2 - 4, SIZE / 2 - 4, 8, 8}, "test:stripes", {1, 1, 1, 1});
    EXPECT_TRUE(Near(Draw(f), glm::vec3(0.5f), 0.05f));
    EXPECT_EQ(device->LastStats().textureUploads, 1);

    // Changed in place (as a font atlas gains glyphs): every level shows the new image.
    for (std::size_t i = 0; i < stripes->pixels.size(); i += 4) stripes->pixels[i + 1] = stripes->pixels[i + 2] = 0;
    stripes->Touch();
    EXPECT_TRUE(Near(Draw(f), {0.5f, 0, 0}, 0.05f));
    EXPECT_EQ(device->LastStats().textureUploads, 1);
    // Resized: storage of the new size.
    stripes->Resize(16, 16);
    for (std::size_t i = 0; i < stripes->pixels.size(); i += 4) stripes->pixels[i + 1] = stripes->pixels[i + 3] = 255;
    EXPECT_TRUE(Near(Draw(f), {0, 1, 0}));
    Draw(f);
    EXPECT_EQ(device->LastStats().textureUploads, 0);
}

TEST_F(GlDevice, ATextureNotYetSizedShowsWhiteUntilItIs) {
    auto later = std::make_shared<Texture>();  // a download still on its way
    Textures::Register("test:later", later);
    RenderFrame f = Frame();
    f.ui.Textured({0, 0, SIZE, SIZE}, "test:later", {1, 1, 1, 1});
    EXPECT_TRUE(Near(Draw(f), {1, 1, 1}));
    later->Resize(4, 4);
    for (std::size_t i = 0; i < later->pixels.size(); i += 4) later->pixels[i] = later->pixels[i + 3] = 255;
    EXPECT_TRUE(Near(Draw(f), {1, 0, 0}));
}

}  // namespace
