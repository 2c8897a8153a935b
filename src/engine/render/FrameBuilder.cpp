/*
 * Turns the scene into one RenderFrame: sorted draw items for the 3D part, then the quads of the
 * canvases. Build resets the per-frame state, copies the camera and light, and hands each active
 * renderer to the matching Add method, which ends in AddItem. Trails, particles and texts get
 * their geometry from a pool of meshes that is reused on the next Build. Since items point to
 * meshes and materials instead of holding them, a frame must be used before the next Build and
 * while its scene objects still exist.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/render/Effects.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace Engine {

namespace {
// Depth writing is off so that overlapping effect quads do not cut holes in each other, and both
// sides are drawn because a ribbon can turn either way.
std::shared_ptr<Material> MakeEffectMaterial(const std::string& texture, bool additive) {
    auto m = std::make_shared<Material>("Unlit", "effect");
    m->transparent = true;
    m->additive = additive;
    m->depthWrite = false;
    m->doubleSided = true;
    m->renderQueue = 3000;
    m->SetTexture("_MainTex", texture);
    return m;
}

// The corners must go round the quad in order, as it is split along the diagonal from corner 0 to
// corner 2. For the second quad base is 4 and the indices are 4, 5, 6, 4, 6, 7.
void PushQuad(Mesh& m, const glm::vec3 (&p)[4], const glm::vec2 (&uv)[4], const glm::vec4& color) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(p[i]);
        m.normals.emplace_back(0, 0, -1);
        m.uvs.push_back(uv[i]);
        m.colors.push_back(color);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}
}  // namespace

FrameBuilder::FrameBuilder(Fonts& fonts)
    : fonts_(fonts),
      defaultMaterial_(std::make_shared<Material>("Lit", "default")),
      trailMaterial_(MakeEffectMaterial("white", false)),
      particleMaterial_(MakeEffectMaterial("particle", true)) {}

// The pool holds pointers, so meshes already referenced by items stay where they are when it
// grows. Clearing the vectors keeps their memory for the next frame.
Mesh& FrameBuilder::NextTransient() {
    if (used_ == pool_.size()) pool_.push_back(std::make_unique<Mesh>());
    Mesh& m = *pool_[used_++];
    m.positions.clear();
    m.normals.clear();
    m.uvs.clear();
    m.colors.clear();
    m.indices.clear();
    m.Touch();
    return m;
}

// One material is kept per atlas texture, so texts of one font share it. Queue 3100 puts text
// after the trails and particles of queue 3000.
const Material& FrameBuilder::TextMaterial(const std::string& textureName) {
    auto& m = textMaterials_[textureName];
    if (!m) {
        m = MakeEffectMaterial(textureName, false);
        m->renderQueue = 3100;
    }
    return *m;
}

void FrameBuilder::AddItem(RenderFrame& frame, const Mesh& mesh, const Material& material, const glm::mat4& model,
                           const glm::vec3& worldPos, bool transient, int sortingOrder) {
    DrawItem d;
    d.mesh = &mesh;
    d.material = &material;
    d.model = model;
    // Distance along the view axis of one reference point, used to order transparent items as
    // wholes.
    d.depth = (frame.view * glm::vec4(worldPos, 1.0f)).z;
    d.transient = transient;
    // A queue of 2500 or more is sorted as transparent even if the material is not flagged so.
    d.transparent = material.transparent || material.renderQueue >= 2500;
    frame.items.push_back(d);
    // Kept parallel to frame.items: both must grow together, since the sort in Build reads them by
    // the same index.
    sortingOrders_.push_back(sortingOrder);
}

void FrameBuilder::AddTrail(RenderFrame& frame, TrailRenderer& trail, double now) {
    const auto& pts = trail.Points();
    std::vector<glm::vec3> pos;
    // Ages are checked again against the time given to Build, so expired points are not drawn even
    // if the trail has not removed them yet.
    for (const auto& p : pts)
        if (now - p.born <= trail.time) pos.push_back(p.position);
    const glm::vec3 head = trail.transform().Position();
    // The object's present position closes the gap to the last dropped point, which can be up to
    // minVertexDistance behind. A point practically equal to the last one is left out, as it would
    // give a segment without direction.
    if (trail.emitting && (pos.empty() || glm::distance(pos.back(), head) > 1e-5f)) pos.push_back(head);
    if (pos.size() < 2) return;
    Mesh& m = NextTransient();
    // Built in view space so the ribbon always faces the camera.
    std::vector<glm::vec3> v(pos.size());
    for (std::size_t i = 0; i < pos.size(); ++i) v[i] = glm::vec3(frame.view * glm::vec4(pos[i], 1.0f));
    // Width and colour run from the start values at the head to the end values
    // at the tail, along the trail's length.
    std::vector<float> along(v.size(), 0.0f);
    float total = 0;
    // Runs from the head, the last point, back to the tail. With a tail segment of length 2 and a
    // head segment of length 1, along becomes 3, 1, 0, so t below is 1, 1/3, 0. Only x and y
    // count, the lengths as seen across the view.
    for (std::size_t i = v.size() - 1; i-- > 0;) {
        total += glm::length(glm::vec2(v[i + 1] - v[i]));
        along[i] = total;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The direction at a point is taken from its two neighbours, which smooths the corners;
        // the end points use themselves in place of the missing neighbour. If both coincide, a
        // fixed direction avoids dividing by zero.
        const glm::vec3 a = v[i == 0 ? 0 : i - 1], b = v[i + 1 < v.size() ? i + 1 : i];
        glm::vec2 dir(b.x - a.x, b.y - a.y);
        const float len = glm::length(dir);
        dir = len > 1e-7f ? dir / len : glm::vec2(0, 1);
        const glm::vec3 side(-dir.y, dir.x, 0);
        const float t = total > 1e-7f ? along[i] / total : 0.0f;
        float w = trail.startWidth + (trail.endWidth - trail.startWidth) * t;
        if (trail.widthScale) w *= trail.widthScale(pos[i]);
        const glm::vec4 c = trail.startColor + (trail.endColor - trail.startColor) * t;
        // The texture runs from 0 at the tail to 1 at the head by point index, opposite to t and
        // regardless of segment length. The early return for fewer than two points keeps the
        // divisor above zero.
        const float u = static_cast<float>(i) / static_cast<float>(v.size() - 1);
        m.positions.push_back(v[i] + side * (w * 0.5f));
        m.positions.push_back(v[i] - side * (w * 0.5f));
        m.uvs.emplace_back(u, 0);
        m.uvs.emplace_back(u, 1);
        for (int k = 0; k < 2; ++k) {
            m.normals.emplace_back(0, 0, -1);
            m.colors.push_back(c);
        }
        if (i > 0) {
            // Point i owns vertices 2i and 2i + 1, and each point after the first is joined to the
            // one before by two triangles. For i = 1 they are 0, 1, 3 and 0, 3, 2.
            const auto q = static_cast<std::uint32_t>(2 * i);
            for (std::uint32_t idx : {q - 2, q - 1, q + 1, q - 2, q + 1, q}) m.indices.push_back(idx);
        }
    }
    const Material& mat = trail.HasMaterial() ? *trail.SharedMaterial() : *trailMaterial_;
    // The vertices are already in view space, so the inverse view as model matrix cancels the view
    // transform applied when drawing.
    AddItem(frame, m, mat, viewInverse_, head, true, trail.sortingOrder);
}

// All particles of an emitter become one mesh and one draw item, sorted by the emitter's position.
// They are not sorted among themselves, which does not matter for the additive default material.
void FrameBuilder::AddParticles(RenderFrame& frame, ParticleEmitter& emitter) {
    if (!emitter.IsAlive()) return;
    Mesh& m = NextTransient();
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& p : emitter.Particles()) {
        const glm::vec3 c = glm::vec3(frame.view * glm::vec4(p.position, 1.0f));
        // The lower bound on the lifetime keeps a zero lifetime from dividing by zero.
        const float t = std::clamp(p.age / std::max(p.lifetime, 1e-4f), 0.0f, 1.0f);
        const float h = p.size * 0.5f;
        // Offsets along the view's x and y axes make each square face the camera, whatever its
        // rotation.
        const glm::vec3 q[4] = {c + glm::vec3(-h, -h, 0), c + glm::vec3(h, -h, 0), c + glm::vec3(h, h, 0),
                                c + glm::vec3(-h, h, 0)};
        PushQuad(m, q, uv, emitter.startColor + (emitter.endColor - emitter.startColor) * t);
    }
    // Without a texture of its own a particle would be a hard square: the soft dot is used then.
    const bool own = emitter.HasMaterial() && emitter.SharedMaterial()->GetTexture("_MainTex").has_value();
    const Material& mat = own ? *emitter.SharedMaterial() : *particleMaterial_;
    AddItem(frame, m, mat, viewInverse_, emitter.transform().Position(), true, emitter.sortingOrder);
}

void FrameBuilder::AddText(RenderFrame& frame, TextMesh& text) {
    if (text.text.empty()) return;
    Font* font = fonts_.Get(text.font);
    if (!font) return;
    static thread_local std::vector<TextQuad> quads;
    // Needed because Layout appends and the buffer is kept between calls to save allocations.
    quads.clear();
    const float width = font->Layout(text.text, quads);
    // Scales font pixels to local units: at pixel size 96 and characterSize 0.05, a text 192
    // pixels wide becomes 0.1 wide and starts at x = -0.05.
    const float k = text.characterSize / font->PixelSize();
    // Centred on the object: horizontally on the advance, vertically on the capitals.
    const glm::vec2 offset(-width * 0.5f, -font->CapHeight() * 0.5f);
    Mesh& m = NextTransient();
    for (const TextQuad& tq : quads) {
        const glm::vec2 a = (tq.p0 + offset) * k, b = (tq.p1 + offset) * k;
        const glm::vec3 p[4] = {{a.x, a.y, 0}, {b.x, a.y, 0}, {b.x, b.y, 0}, {a.x, b.y, 0}};
        const glm::vec2 uv[4] = {tq.uv0, {tq.uv1.x, tq.uv0.y}, tq.uv1, {tq.uv0.x, tq.uv1.y}};
        PushQuad(m, p, uv, text.color);
    }
    // A material without glyphs of its own would draw boxes: the font's own is used then.
    const bool own = text.HasMaterial() && text.SharedMaterial()->GetTexture("_MainTex").has_value();
    const Material& mat = own ? *text.SharedMaterial() : TextMaterial(font->TextureName());
    // Text is built in the object's own space, so unlike trails and particles it turns and scales
    // with the object instead of facing the camera.
    AddItem(frame, m, mat, text.transform().LocalToWorldMatrix(), text.transform().Position(), true,
            text.sortingOrder);
}

// Without a camera there are no draw items, but the canvases are still drawn. The camera and light
// fields then keep whatever the frame held before, so hasCamera tells whether they are current.
void FrameBuilder::Build(Scene& scene, const Camera* camera, int width, int height, double time,
                         RenderFrame& frame) {
    used_ = 0;
    frame.items.clear();
    frame.ui.Clear();
    sortingOrders_.clear();
    frame.width = std::max(1, width);
    frame.height = std::max(1, height);
    frame.time = time;
    frame.hasCamera = camera != nullptr;
    if (camera) {
        frame.clearColor = camera->backgroundColor;
        frame.view = camera->ViewMatrix();
        frame.projection = camera->ProjectionMatrix();
        frame.cameraPosition = camera->transform().Position();
        frame.cameraForward = camera->transform().Forward();
        frame.orthographic = camera->orthographic;
        // Must be set before the renderers are visited, because trails and particles use it as
        // their model matrix.
        viewInverse_ = glm::inverse(frame.view);

        // Reset first, so a scene without an active light gets the default values and not last
        // frame's. Only the first active light found counts.
        frame.light = FrameLight{};
        for (Light* l : scene.FindObjectsOfType<Light>()) {
            if (!l->IsActiveAndEnabled()) continue;
            frame.light.direction = l->transform().Forward();
            frame.light.color = l->color * l->intensity;
            frame.light.ambient = l->ambient;
            break;
        }

        const double now = time;
        for (Renderer* r : scene.FindObjectsOfType<Renderer>()) {
            if (!r->IsActiveAndEnabled()) continue;
            if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
                if (!mr->mesh || mr->mesh->indices.empty()) continue;
                const Material& mat = mr->HasMaterial() ? *mr->SharedMaterial() : *defaultMaterial_;
                AddItem(frame, *mr->mesh, mat, mr->transform().LocalToWorldMatrix(), mr->transform().Position(),
                        false, mr->sortingOrder);
            } else if (auto* tr = dynamic_cast<TrailRenderer*>(r)) {
                AddTrail(frame, *tr, now);
            } else if (auto* pe = dynamic_cast<ParticleEmitter*>(r)) {
                AddParticles(frame, *pe);
            } else if (auto* tm = dynamic_cast<TextMesh*>(r)) {
                AddText(frame, *tm);
            }
        }

        // Opaque: by queue, then grouped by material to save state changes.
        // Transparent: by queue, sorting order, then back to front.
        std::vector<std::size_t> order(frame.items.size());
        std::iota(order.begin(), order.end(), 0);
        const auto& items = frame.items;
        const auto& so = sortingOrders_;
        // Indices are sorted instead of items because the sorting orders are matched by original
        // position. At equal queue and sorting order an item at depth 5 is drawn before one at
        // depth 2, while a text in queue 3100 follows both even if it is farther away. Full ties
        // keep the order in which the scene listed them.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const DrawItem &x = items[a], &y = items[b];
            if (x.transparent != y.transparent) return !x.transparent;
            if (x.material->renderQueue != y.material->renderQueue)
                return x.material->renderQueue < y.material->renderQueue;
            // std::less gives a dependable order for pointers to unrelated objects, which plain <
            // does not promise. The sorting order has no effect on opaque items.
            if (!x.transparent) return std::less<const Material*>()(x.material, y.material);
            if (so[a] != so[b]) return so[a] < so[b];
            return x.depth > y.depth;
        });
        std::vector<DrawItem> sorted;
        sorted.reserve(order.size());
        for (std::size_t i : order) sorted.push_back(items[i]);
        frame.items.swap(sorted);
    }

    auto canvases = scene.FindObjectsOfType<CanvasRenderer>();
    // Canvases with equal order stay in the order found, so the result does not flicker between
    // frames as long as the scene lists them alike.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const CanvasRenderer* a, const CanvasRenderer* b) { return a->sortingOrder < b->sortingOrder; });
    for (CanvasRenderer* c : canvases)
        if (c->IsActiveAndEnabled()) c->DrawCanvas(frame.ui, frame.width, frame.height);
}

}  // namespace Engine
