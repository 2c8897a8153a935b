/*
 * Generates the dartboard from a handful of radii: meshes for the face, rim, wires, numbers and
 * wall shadow, plus the materials that go with them. The face, spokes, digits and highlight wedge
 * share one angular layout, with segment 0 centred on +x and each index 18 degrees further round,
 * so a change to it must reach them all. The board's own colours sit in the vertices, and the
 * face, wire and number materials stay white so as not to tint them. The front looks towards -z,
 * so smaller z is nearer the player.
 */
#include "app/visuals/BoardVisuals.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "game/Board.h"
#include "app/visuals/MeshBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "rules/BoardTarget.h"

namespace Darts::Visuals {

namespace {
constexpr int SEGMENTS = 20;
constexpr float SEG = 18.0f;
// The treble and double wires and the number band use 20 × 8 = 160 steps of 2.25 degrees, as the
// wedges do (-9 degrees is 4 steps back from 0), so their corners meet and no slivers show.
constexpr int STEPS_PER_SEGMENT = 8;
constexpr float WIRE_WIDTH = 0.0014f;
constexpr float WIRE_HEIGHT = 0.0012f;
constexpr float SISAL_UV = 16.0f;  // one grain tile per 6 cm of board

// A fine grain like pressed sisal fibres: grey noise stretched along random
// short strokes, so the fields are not flat paint.
std::string SisalTexture() {
    const std::string name = "board-sisal";
    // The texture registry is the cache: the strokes are drawn once and later calls only return
    // the name.
    if (Engine::Textures::Find(name)) return name;
    auto t = std::make_shared<Engine::Texture>();
    constexpr int N = 256;
    t->Resize(N, N);
    t->repeat = true;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<float> v(N * N, 0.9f);
    for (int k = 0; k < 9000; ++k) {
        const float x0 = u(rng) * N, y0 = u(rng) * N, a = u(rng) * 6.2832f, len = 2 + u(rng) * 5;
        const float shade = 0.78f + u(rng) * 0.3f;
        for (float s = 0; s < len; s += 0.5f) {
            // N is a power of two, so the mask wraps strokes round the edges and the tile repeats
            // without a seam: 258 becomes 2 and -3 becomes 253.
            const int x = static_cast<int>(x0 + std::cos(a) * s) & (N - 1);
            const int y = static_cast<int>(y0 + std::sin(a) * s) & (N - 1);
            v[y * N + x] = shade;
        }
    }
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Shades run from 0.78 to 1.08, so the clamp has to come before the cast: 1.08 × 255
            // is 275, which does not fit a byte. Pixels no stroke touched come out as 229.
            const auto c = static_cast<std::uint8_t>(std::clamp(v[y * N + x], 0.0f, 1.0f) * 255);
            std::uint8_t* p = t->At(x, y);
            p[0] = p[1] = p[2] = c;
            p[3] = 255;
        }
    Engine::Textures::Register(name, t);
    return name;
}
}  // namespace

// The values fill the struct by position, and the treble and double radii are pairs of the same
// type, so swapping them would still compile and exchange the rings.
BoardGeometry MatchBoardGeometry(const Darts::Board& board) {
    // The drawn rim stops a little inside the board's edge, so a dart at the edge still hits the wood.
    return {board.radiusBullseye, board.radius3, board.radius2, board.boardRadius - 0.0045f};
}

// Indexes count steps of 18 degrees from +x, so 5 is at 90 degrees, the top. With an even number
// of segments the alternation also holds across the join from 19 to 0.
glm::vec4 FieldColor(int segmentIndex, bool multiple) {
    // The 20 (index 5) is a black single with red multiples; colours alternate.
    const bool dark = (segmentIndex % 2) == 1;
    if (multiple) return dark ? BoardColors::RED : BoardColors::GREEN;
    return dark ? BoardColors::BLACK : BoardColors::CREAM;
}

BoardMeshes BuildBoardMeshes(const BoardGeometry& g) {
    BoardMeshes out;
    const float uv = SISAL_UV;

    out.face = std::make_shared<Engine::Mesh>();
    {
        MeshBuilder b(*out.face);
        for (int i = 0; i < SEGMENTS; ++i) {
            // Each wedge is centred on its index's axis: segment 0 runs from -9 to 9 degrees,
            // segment 5 from 81 to 99.
            const float a0 = i * SEG - SEG / 2, a1 = a0 + SEG;
            // The four bands meet edge to edge in one plane; if they overlapped, their colours
            // would flicker.
            b.Sector(g.radiusBullseye.y, g.radius3.x, a0, a1, STEPS_PER_SEGMENT, FieldColor(i, false), 0, uv);
            b.Sector(g.radius3.x, g.radius3.y, a0, a1, STEPS_PER_SEGMENT, FieldColor(i, true), 0, uv);
            b.Sector(g.radius3.y, g.radius2.x, a0, a1, STEPS_PER_SEGMENT, FieldColor(i, false), 0, uv);
            b.Sector(g.radius2.x, g.radius2.y, a0, a1, STEPS_PER_SEGMENT, FieldColor(i, true), 0, uv);
        }
        b.Sector(0, g.radiusBullseye.x, 0, 360, 48, BoardColors::RED, 0, uv);
        b.Sector(g.radiusBullseye.x, g.radiusBullseye.y, 0, 360, 64, BoardColors::GREEN, 0, uv);
        // The black band that carries the numbers, up to where the rim rounds off.
        b.Sector(g.radius2.y, g.edge - 0.006f, 0, 360, SEGMENTS * STEPS_PER_SEGMENT, BoardColors::BLACK, 0, uv);
    }

    out.rim = std::make_shared<Engine::Mesh>();
    // Starts at the radius where the black band stops, so both places must subtract the same 0.006
    // or a gap or overlap appears.
    MeshBuilder(*out.rim).Bevel(g.edge - 0.006f, g.edge, 0.0f, 0.006f, 160, {0.09f, 0.09f, 0.1f, 1});

    out.wires = std::make_shared<Engine::Mesh>();
    {
        MeshBuilder b(*out.wires);
        const glm::vec4 c = BoardColors::WIRE;
        for (float r : {g.radiusBullseye.x, g.radiusBullseye.y})
            b.CircleWire(r, WIRE_WIDTH, WIRE_HEIGHT, 64, c);
        for (float r : {g.radius3.x, g.radius3.y, g.radius2.x, g.radius2.y})
            b.CircleWire(r, WIRE_WIDTH, WIRE_HEIGHT, SEGMENTS * STEPS_PER_SEGMENT, c);
        // The spider's spokes, from the outer bull to beyond the double ring.
        for (int i = 0; i < SEGMENTS; ++i) {
            // Half a segment on from the axis puts each spoke on a field border: 9 degrees for
            // index 0, 27 for index 1.
            const float a = (i * SEG + SEG / 2) * 3.14159265f / 180.0f;
            const glm::vec2 d(std::cos(a), std::sin(a));
            b.LineWire(d * g.radiusBullseye.y, d * (g.radius2.y + 0.004f), WIRE_WIDTH, WIRE_HEIGHT, c);
        }
        // A number ring of round wire just outside the scoring area.
        b.CircleWire(g.edge - 0.0085f, WIRE_WIDTH * 1.6f, WIRE_HEIGHT * 1.3f, 180, c);
    }

    out.numbers = std::make_shared<Engine::Mesh>();
    // Without the font the numbers mesh stays empty and numbersTexture blank; the rest of the
    // board is still built.
    if (Engine::Font* font = Engine::Runtime::Current().GetFonts().Get("display")) {
        out.numbersTexture = font->TextureName();
        MeshBuilder b(*out.numbers);
        // Midway between the outer double wire and the number ring wire.
        const float radius = (g.radius2.y + g.edge - 0.0085f) * 0.5f;
        const float capHeight = 0.022f;
        // Scales font units to board units, so the digits come out 0.022 high whatever size the
        // font was loaded at.
        const float k = capHeight / font->CapHeight();
        std::vector<Engine::TextQuad> quads;
        for (int i = 0; i < SEGMENTS; ++i) {
            quads.clear();
            const std::string label = std::to_string(GetSegmentScore(i));
            const float width = font->Layout(label, quads);
            const float a = i * SEG * 3.14159265f / 180.0f;
            const glm::vec2 centre(std::cos(a) * radius, std::sin(a) * radius);
            // Upright, centred on the segment's axis.
            const glm::vec2 origin = centre - glm::vec2(width * 0.5f, font->CapHeight() * 0.5f) * k;
            for (const auto& q : quads) {
                const glm::vec2 p0 = origin + q.p0 * k, p1 = origin + q.p1 * k;
                // Slightly in front of the face at z = 0, so the digits do not fight the band for
                // depth.
                const float z = -0.0008f;
                const glm::vec3 n(0, 0, -1);
                const auto v0 = b.Vertex({p0.x, p0.y, z}, n, q.uv0, BoardColors::NUMBERS);
                const auto v1 = b.Vertex({p1.x, p0.y, z}, n, {q.uv1.x, q.uv0.y}, BoardColors::NUMBERS);
                const auto v2 = b.Vertex({p1.x, p1.y, z}, n, q.uv1, BoardColors::NUMBERS);
                const auto v3 = b.Vertex({p0.x, p1.y, z}, n, {q.uv0.x, q.uv1.y}, BoardColors::NUMBERS);
                b.Quad(v0, v1, v2, v3);
            }
        }
    }

    // The quad is 1.3 times the board's diameter, which leaves room for the blob's soft edge to
    // show around it.
    out.shadow = BuildQuadMesh(g.edge * 2.6f, g.edge * 2.6f, 0);
    return out;
}

// Turning this wedge by index × 18 degrees lays it over the same field of another segment. White
// vertices leave the colour to the material.
std::shared_ptr<Engine::Mesh> BuildFieldMesh(float r0, float r1, float z) {
    auto m = std::make_shared<Engine::Mesh>();
    MeshBuilder(*m).Sector(r0, r1, -SEG / 2, SEG / 2, STEPS_PER_SEGMENT, glm::vec4(1), z);
    return m;
}

std::shared_ptr<Engine::Mesh> BuildRingMesh(float r0, float r1, float z) {
    auto m = std::make_shared<Engine::Mesh>();
    MeshBuilder(*m).Sector(r0, r1, 0, 360, 64, glm::vec4(1), z);
    return m;
}

std::shared_ptr<Engine::Mesh> BuildQuadMesh(float width, float height, float z) {
    auto m = std::make_shared<Engine::Mesh>();
    MeshBuilder b(*m);
    const glm::vec3 n(0, 0, -1);
    const float x = width / 2, y = height / 2;
    b.Quad(b.Vertex({-x, -y, z}, n, {0, 0}, glm::vec4(1)), b.Vertex({x, -y, z}, n, {1, 0}, glm::vec4(1)),
           b.Vertex({x, y, z}, n, {1, 1}, glm::vec4(1)), b.Vertex({-x, y, z}, n, {0, 1}, glm::vec4(1)));
    return m;
}

std::shared_ptr<Engine::Material> BoardFaceMaterial() {
    auto m = std::make_shared<Engine::Material>("Lit", "board-face");
    m->SetColor("_BaseColor", glm::vec4(1));
    m->SetTexture("_MainTex", SisalTexture());
    m->SetFloat("_Specular", 0.04f);
    m->SetFloat("_Shininess", 8.0f);
    return m;
}

std::shared_ptr<Engine::Material> WireMaterial() {
    auto m = std::make_shared<Engine::Material>("Lit", "board-wire");
    m->SetColor("_BaseColor", glm::vec4(1));
    m->SetFloat("_Specular", 0.9f);
    m->SetFloat("_Shininess", 60.0f);
    return m;
}

std::shared_ptr<Engine::Material> NumbersMaterial(const std::string& fontTexture) {
    auto m = std::make_shared<Engine::Material>("Lit", "board-numbers");
    m->SetColor("_BaseColor", glm::vec4(1));
    m->SetTexture("_MainTex", fontTexture);
    m->SetFloat("_Specular", 0.5f);
    m->SetFloat("_Shininess", 30.0f);
    m->transparent = true;
    // The clear parts of the glyph quads must not write depth, or they would hide things drawn
    // later behind them.
    m->depthWrite = false;
    m->renderQueue = 2900;
    return m;
}

// Each call makes a new material, so one shadow can fade without changing the others.
std::shared_ptr<Engine::Material> ShadowMaterial(float alpha) {
    auto m = std::make_shared<Engine::Material>("Unlit", "soft-shadow");
    m->SetColor("_BaseColor", {1, 1, 1, alpha});
    m->SetTexture("_MainTex", "blob");
    m->transparent = true;
    m->depthWrite = false;
    m->doubleSided = true;
    m->renderQueue = 2600;
    return m;
}

}  // namespace Darts::Visuals
