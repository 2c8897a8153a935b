/*
 * Simulates and draws a pool of short-lived particles in the widget's local space. Tick moves and
 * ages the living, removes the expired and then spawns new ones from `rate`; Burst adds particles
 * directly through the same Spawn, so the cap holds for both. Draw changes no particle: size and
 * colour follow from age alone, so changing those properties also affects particles already in
 * flight.
 */
#include "engine/ui/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"

namespace Engine::Ui {

ParticleEmitter::ParticleEmitter(std::string name) : Widget(std::move(name)) { sizeDelta = {0, 0}; }

void ParticleEmitter::Spawn() {
    // At the cap a new particle is dropped; no older one makes way for it.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    // A negative size is clamped to 0, as the random range needs its low end not above its high
    // end. A zero size spawns everything at one point.
    p.position = {Random(0, std::max(Size().x, 0.0f)), Random(0, std::max(Size().y, 0.0f))};
    const float a = glm::radians(direction + Random(-spread * 0.5f, spread * 0.5f));
    // Min and max are sorted here, so a speed given as (160, 80) works like (80, 160).
    p.velocity = glm::vec2(std::cos(a), std::sin(a)) * Random(std::min(speed.x, speed.y), std::max(speed.x, speed.y));
    particles_.push_back(p);
}

void ParticleEmitter::Burst(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleEmitter::Tick(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity is updated before position, so gravity already counts in the step in which it
        // acts.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before spawning, which frees their places under the cap. New ones start
    // at age 0 and first move on the next tick.
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
    if (emitting && rate > 0) {
        // Fractions carry over between ticks: rate 30 at 1/60 s adds 0.5, so one particle appears
        // every second tick. Spawns refused at the cap are still deducted, so no backlog builds
        // up.
        pending_ += rate * dt;
        while (pending_ >= 1) {
            Spawn();
            pending_ -= 1;
        }
    }
}

void ParticleEmitter::Draw(DrawList& list, const DrawState& state) {
    if (particles_.empty()) return;
    if (texture == "particle") Textures::Find("particle");  // made on first use
    QuadStyle s;
    glm::vec2 c[4];
    for (const Particle& p : particles_) {
        const float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.0f, 1.0f) : 1.0f;
        // Half the side length, as the quad is built around its centre: from 16 to 4 at half life
        // the size is 10 and `half` is 5.
        const float half = (startSize + (endSize - startSize) * t) * 0.5f;
        glm::vec4 col = startColor + (endColor - startColor) * t;
        col.a *= state.alpha;
        if (col.a <= 0 || half <= 0) continue;
        s.color = s.color2 = col;
        ScreenCorners(state.toScreen, p.position - glm::vec2(half), p.position + glm::vec2(half), c);
        list.Quad(c, texture, s);
    }
}

namespace {
const PropertyTable<ParticleEmitter>& EmitterProps() {
    static const PropertyTable<ParticleEmitter> table = {
        StringProp("texture", &ParticleEmitter::texture),
        FloatProp("rate", &ParticleEmitter::rate),
        BoolProp("emitting", &ParticleEmitter::emitting),
        {"maxParticles", [](ParticleEmitter& w, const PropertyValue& v) {
             auto f = AsFloat(v);
             if (f) w.maxParticles = static_cast<int>(*f);
             return f.has_value();
         }},
        FloatProp("lifetime", &ParticleEmitter::lifetime),
        Vec2Prop("speed", &ParticleEmitter::speed),
        FloatProp("direction", &ParticleEmitter::direction),
        FloatProp("spread", &ParticleEmitter::spread),
        Vec2Prop("gravity", &ParticleEmitter::gravity),
        FloatProp("startSize", &ParticleEmitter::startSize),
        FloatProp("endSize", &ParticleEmitter::endSize),
        ColorProp("startColor", &ParticleEmitter::startColor),
        ColorProp("endColor", &ParticleEmitter::endColor),
    };
    return table;
}
}  // namespace

bool ParticleEmitter::SetProperty(std::string_view name, const PropertyValue& value) {
    if (auto r = SetFromTable(EmitterProps(), *this, name, value)) return *r;
    return Widget::SetProperty(name, value);
}

}  // namespace Engine::Ui
