/*
 * Advances trails and particles on the game clock. A trail drops its expired points and then adds
 * one where the object is now, while an emitter turns bursts and its continuous rate into
 * particles through Emit, then ages and moves them all.
 */
#include "engine/render/Effects.h"

#include <algorithm>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Engine {

void TrailRenderer::LateUpdate() {
    // Points are stored oldest first, so removal can stop at the first one still young enough. It
    // runs before the emitting check, so a trail that stopped emitting still drains.
    const double now = Runtime::Current().GetClock().time;
    while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
    if (!emitting) return;
    const glm::vec3 p = transform().Position();
    if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now});
}

void ParticleEmitter::Play() {
    ++plays_;
    Emit(burstCount);
}

void ParticleEmitter::Emit(int count) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const glm::vec3 origin = transform().Position();
    for (int i = 0; i < count; ++i) {
        // Spread over a cone opening towards the player (-z).
        const float a = u(random_) * glm::two_pi<float>();
        const float spread = 0.3f + 0.7f * u(random_);
        const glm::vec3 dir = glm::normalize(glm::vec3(std::cos(a) * spread, std::sin(a) * spread, -0.6f));
        const float speed = speedMin + (speedMax - speedMin) * u(random_);
        // Shifting the random values to -0.5..0.5 centres the box on the object.
        const glm::vec3 offset = (glm::vec3(u(random_), u(random_), u(random_)) - 0.5f) * emitBox;
        particles_.push_back({origin + offset, dir * speed, 0.0f, lifetimeMin + (lifetimeMax - lifetimeMin) * u(random_),
                              sizeMin + (sizeMax - sizeMin) * u(random_)});
    }
}

void ParticleEmitter::Update() {
    if (paused_) return;
    const float dt = Runtime::Current().GetClock().deltaTime;
    if (emissionRate > 0) {
        // The fraction is carried over so that slow rates are not rounded away: 20 per second with
        // a step of 0.125 gives 2.5, emits 2 and keeps 0.5, and the next step reaches 3.
        emitDebt_ += emissionRate * dt;
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        if (n > 0) Emit(n);
    }
    if (particles_.empty()) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

}  // namespace Engine
