#pragma once
// Particles drawn in the interface (gold sparks round a reward, confetti):
// spawned at the widget's rectangle, flying out within a cone, pulled by
// gravity, shrinking and fading over their life. Times are seconds (unscaled),
// distances canvas units, angles degrees counter-clockwise from the right.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"

namespace Engine::Ui {

class ParticleEmitter : public Widget {
public:
    explicit ParticleEmitter(std::string name = {});
    std::string_view TypeName() const override { return "ParticleEmitter"; }

    std::string texture = "particle";  // a soft round dot
    float rate = 0;                    // particles per second while `emitting`
    bool emitting = true;
    int maxParticles = 200;
    float lifetime = 1;
    glm::vec2 speed{80, 160};      // min, max
    float direction = 90, spread = 60;  // cone centre and full width
    glm::vec2 gravity{0, -200};
    float startSize = 16, endSize = 4;
    glm::vec4 startColor{0.961f, 0.773f, 0.259f, 1}, endColor{0.961f, 0.773f, 0.259f, 0};

    // Spawns `count` particles at once.
    void Burst(int count);
    void Clear() { particles_.clear(); }
    std::size_t Alive() const { return particles_.size(); }
    // Same sequence of particles for the same seed (tests, replays).
    void Seed(std::uint32_t seed) { random_.seed(seed); }

    void Tick(float dt) override;
    void Draw(DrawList& list, const DrawState& state) override;
    bool SetProperty(std::string_view name, const PropertyValue& value) override;

private:
    struct Particle {
        glm::vec2 position, velocity;
        float age = 0;
    };
    void Spawn();
    float Random(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }

    std::vector<Particle> particles_;
    float pending_ = 0;
    std::minstd_rand random_{7};
};

}  // namespace Engine::Ui
