// What the CPU side of drawing makes of a scene: draw order, effect meshes,
// 2D batches and the null device's counts. No GPU needed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/HeadlessRuntime.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/render/Effects.h"
#include "engine/platform/FontRasterizer.h"
#include "engine/render/Font.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"

namespace {

std::shared_ptr<Engine::Mesh> Triangle() {
    auto m = std::make_shared<Engine::Mesh>();
    m->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m->indices = {0, 1, 2};
    return m;
}

// The transparent flag and the render queue are set together; an opaque material keeps the queue
// it was constructed with.
std::shared_ptr<Engine::Material> Mat(bool transparent) {
    auto m = std::make_shared<Engine::Material>("Unlit");
    m->transparent = transparent;
    if (transparent) m->renderQueue = 3000;
    return m;
}

// Every glyph an 8 x 10 box: text layout without depending on installed fonts.
class BoxFace : public Engine::FontFace {
public:
    int Ascent() const override { return 8; }
    int Descent() const override { return -2; }
    int LineSkip() const override { return 12; }
    std::optional<Engine::GlyphMetrics> Metrics(char32_t) const override { return Engine::GlyphMetrics{0, 8, 0, 8, 9}; }
    std::optional<Engine::GlyphBitmap> Render(char32_t) const override {
        // One coverage byte per pixel, 8 * 10 = 80, all full.
        return Engine::GlyphBitmap{8, 10, std::vector<std::uint8_t>(80, 255)};
    }
};

class BoxRasterizer : public Engine::FontRasterizer {
public:
    // Ignores path and size and never fails, so a file with any content can stand in for a font.
    std::unique_ptr<Engine::FontFace> Open(const std::string&, int, std::string*) override {
        return std::make_unique<BoxFace>();
    }
};

// Gives each test an empty scene with one orthographic camera at z = -10, plus a builder that
// turns that scene into a frame on request.
struct Fixture : ::testing::Test {
    Engine::HeadlessRuntime rt;
    // Members are initialised in order and destroyed in reverse: fonts takes the rasterizer and
    // builder takes fonts, so this order must stay.
    BoxRasterizer rasterizer;
    Engine::Fonts fonts{rasterizer};
    Engine::Camera* cam = nullptr;
    void SetUp() override {
        auto& o = rt.GetScene().CreateObject("cam");
        o.transform().SetPosition({0, 0, -10});
        cam = &o.AddComponent<Engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 1;
    }
    // Objects differ only in z. With the camera at z = -10, a larger z is farther away: -1 is 9
    // off, 2 is 12 off.
    Engine::MeshRenderer& Add(const char* name, float z, bool transparent) {
        auto& o = rt.GetScene().CreateObject(name);
        o.transform().SetPosition({0, 0, z});
        return o.AddComponent<Engine::MeshRenderer>(Triangle(), Mat(transparent));
    }
    // Meshes made for a frame belong to the builder until its next build.
    Engine::FrameBuilder builder{fonts};
    Engine::RenderFrame frame;
    // Returns the shared frame member, so a second call overwrites what an earlier reference
    // shows.
    const Engine::RenderFrame& Build() {
        builder.Build(rt.GetScene(), cam, 540, 960, rt.GetClock().time, frame);
        return frame;
    }
};

TEST_F(Fixture, OpaqueFirstThenTransparentBackToFront) {
    // The near glass is added before the far one, so keeping the order of creation would fail the
    // depth check below.
    Add("near glass", -1, true);
    Add("solid", 0, false);
    Add("far glass", 2, true);
    auto& hidden = Add("hidden", 0, false);
    hidden.SetEnabled(false);
    auto& empty = Add("no mesh", 0, false);
    empty.mesh = nullptr;

    const auto& f = Build();
    // Five objects were added, but the disabled one and the one without a mesh yield no item.
    ASSERT_EQ(f.items.size(), 3u);
    EXPECT_FALSE(f.items[0].transparent);
    EXPECT_TRUE(f.items[1].transparent);
    EXPECT_GT(f.items[1].depth, f.items[2].depth);  // the far glass first
    // The index of the first transparent item: the one opaque item sits before it at 0.
    EXPECT_EQ(f.TransparentStart(), 1u);
}

TEST_F(Fixture, TrailIsARibbonThatNarrowsTowardsItsTail) {
    auto& o = rt.GetScene().CreateObject("mover");
    auto& trail = o.AddComponent<Engine::TrailRenderer>();
    trail.startWidth = 0.1f;
    trail.endWidth = 0.0f;
    trail.time = 10;
    // Each step records the new position, giving five points; the trail time of 10 is long enough
    // that the oldest is still there when the frame is built.
    for (int i = 0; i < 5; ++i) {
        o.transform().SetPosition({0, 0.1f * i, 0});
        rt.Step();
    }
    const auto& f = Build();
    ASSERT_EQ(f.items.size(), 1u);
    const Engine::Mesh& m = *f.items[0].mesh;
    ASSERT_EQ(m.positions.size(), 10u);  // two edge points per trail point
    // Oldest point first: its two edges meet, the head is the full width apart.
    EXPECT_NEAR(glm::distance(m.positions[0], m.positions[1]), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(m.positions[8], m.positions[9]), 0.1f, 1e-5f);
    EXPECT_TRUE(f.items[0].transient);
}

TEST_F(Fixture, ParticlesBecomeOneQuadEachAndPausedOnesStayPut) {
    auto& o = rt.GetScene().CreateObject("sparks");
    auto& e = o.AddComponent<Engine::ParticleEmitter>();
    e.burstCount = 12;
    e.Play();
    const auto& f = Build();
    ASSERT_EQ(f.items.size(), 1u);
    // Two triangles, so six indices, per particle: 12 particles give 72 indices in a single item.
    EXPECT_EQ(f.items[0].mesh->indices.size(), 12u * 6u);
    EXPECT_TRUE(f.items[0].material->additive);

    // Copied by value, since the particle itself is what moves on; the same copy serves for both
    // the paused and the resumed check.
    const glm::vec3 before = e.Particles()[0].position;
    e.Pause();
    rt.RunFor(0.2f);
    EXPECT_EQ(e.Particles()[0].position, before);
    e.Resume();
    rt.Step();
    EXPECT_NE(e.Particles()[0].position, before);
}

TEST_F(Fixture, TextWithoutGlyphMaterialUsesTheFontAtlas) {
    // The face is looked up by file name; the box rasterizer never reads the file.
    const auto dir = std::filesystem::temp_directory_path() / ("darts-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "BebasNeue-Regular.otf") << "box";
    ::setenv("DARTS_FONT_DIR", dir.c_str(), 1);
    // Loads the face while the variable and the directory still exist. Both are gone before Build,
    // which works with the face already loaded.
    ASSERT_NE(fonts.Get("display"), nullptr);
    ::unsetenv("DARTS_FONT_DIR");
    std::filesystem::remove_all(dir);
    auto& o = rt.GetScene().CreateObject("label");
    auto& t = o.AddComponent<Engine::TextMesh>();
    t.text = "+150";
    t.SetSharedMaterial(Mat(true));  // a colour-only material, as a scene may give it
    const auto& f = Build();
    ASSERT_EQ(f.items.size(), 1u);
    // Four characters, one quad each: 4 * 6 = 24 indices.
    EXPECT_EQ(f.items[0].mesh->indices.size(), 4u * 6u);
    // The material given to the text names no texture; the builder has to supply the atlas in the
    // material of the item it emits.
    EXPECT_EQ(f.items[0].material->GetTexture("_MainTex").value_or(""), "font:display");
}

class TwoPanels : public Engine::CanvasRenderer {
public:
    // The order of calls sets the batches: two plain quads that can merge, one plain quad under a
    // clip, then a textured quad after the clip is popped. Neither the clipped nor the textured
    // quad can join its predecessor.
    void DrawCanvas(Engine::QuadBatcher& b, int, int) override {
        b.Solid({0, 0, 10, 10}, glm::vec4(1));
        b.RoundedRect({20, 0, 10, 10}, 50, glm::vec4(1));  // radius capped to half the side
        b.PushClip({0, 0, 5, 5});
        b.Solid({0, 0, 10, 10}, glm::vec4(1));
        b.PopClip();
        b.Textured({0, 0, 10, 10}, "particle", glm::vec4(1));
    }
};

TEST_F(Fixture, QuadsBatchByTextureAndClip) {
    rt.GetScene().CreateObject("ui").AddComponent<TwoPanels>();
    const auto& f = Build();
    const auto& batches = f.ui.Batches();
    ASSERT_EQ(batches.size(), 3u);
    // Two quads of six indices each; the rounded one needs no batch of its own because its radius
    // travels in the vertices.
    EXPECT_EQ(batches[0].indexCount, 12u);  // the two untextured quads share one draw
    EXPECT_TRUE(batches[1].clipped);
    EXPECT_EQ(batches[2].texture, "particle");
    // With four vertices to a quad, index 4 is the first vertex of the rounded one. Its radius of
    // 50 was cut to half of the side of 10, which is 5.
    EXPECT_FLOAT_EQ(f.ui.Vertices()[4].shape.x, 5.0f);

    Engine::NullRenderDevice device;
    device.Render(f);
    // The scene holds no meshes, so the count is just the three 2D batches.
    EXPECT_EQ(device.LastStats().drawCalls, 3);
}

TEST_F(Fixture, SceneRendererDrawsEveryFrameThroughItsDevice) {
    Add("solid", 0, false);
    Engine::NullRenderDevice device;
    // Constructing the renderer ties it to the runtime, so the Step below draws without a call to
    // Render. The device is declared first and therefore outlives the renderer that uses it.
    Engine::SceneRenderer renderer(rt, device);
    rt.Step();
    EXPECT_EQ(device.LastStats().drawCalls, 1);
    EXPECT_EQ(renderer.LastFrame().width, 540);
}

TEST(Utf8, BadBytesBecomeReplacementCharacters) {
    // C3 A4 is a complete two-byte sequence and becomes one character; the plain letters around it
    // pass through unchanged.
    EXPECT_EQ(Engine::DecodeUtf8("a\xC3\xA4z"), std::u32string(U"a\u00E4z"));
    // A three-byte sequence cut off after two bytes gives one replacement for each byte, not one
    // for the whole sequence.
    EXPECT_EQ(Engine::DecodeUtf8("\xE2\x82"), std::u32string(U"\uFFFD\uFFFD"));
    // The byte FF cannot occur in valid UTF-8.
    EXPECT_EQ(Engine::DecodeUtf8("\xFF"), std::u32string(U"\uFFFD"));
}

}  // namespace
