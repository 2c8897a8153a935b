#pragma once
// Scene-side state of the trail, particle and 3D text effects. They keep
// their state on the CPU so the headless game can be checked; the GL
// renderer only draws what they hold.
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Renderer.h"

namespace Engine {

// A ribbon behind a moving object: points are dropped while emitting and
// fade out after `time` seconds.
class TrailRenderer : public Renderer {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<TrailRenderer>(*this); }

    struct Point {
        glm::vec3 position;
        double born;  // game time in seconds
    };
    bool emitting = true;
    float time = 0.25f;  // seconds a point stays in the trail
    float startWidth = 0.02f;  // world units
    float endWidth = 0.0f;
    float minVertexDistance = 0.005f;  // world units the object moves before a new point
    glm::vec4 startColor{1, 1, 1, 0.8f};
    glm::vec4 endColor{1, 1, 1, 0.0f};
    // Extra width factor at a world point (a dart that fakes depth by its scale
    // wants its trail to shrink the same way); none = 1.
    std::function<float(const glm::vec3&)> widthScale;

    void Clear() { points_.clear(); }
    const std::deque<Point>& Points() const { return points_; }

protected:
    void LateUpdate() override;

private:
    std::deque<Point> points_;
};

// A burst of particles flying out from the object's position under gravity.
class ParticleEmitter : public Renderer {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<ParticleEmitter>(*this); }

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;       // seconds
        float lifetime;  // seconds
        float size;      // world units
    };
    int burstCount = 40;
    float speedMin = 0.3f, speedMax = 1.2f;        // world units per second
    float lifetimeMin = 0.4f, lifetimeMax = 0.9f;  // seconds
    float sizeMin = 0.006f, sizeMax = 0.016f;      // world units
    float gravity = 1.5f;                          // world units per second squared, downwards
    // Particles start anywhere in this box around the object (0: at its position).
    glm::vec3 emitBox{0.0f};
    glm::vec4 startColor{1.0f, 0.85f, 0.3f, 1.0f};
    glm::vec4 endColor{1.0f, 0.3f, 0.1f, 0.0f};

    void Play();
    int PlayCount() const { return plays_; }
    // A paused emitter freezes its particles and emits nothing until resumed.
    void Pause() { paused_ = true; }
    void Resume() { paused_ = false; }
    bool IsPaused() const { return paused_; }
    // Particles per second emitted continuously while not paused (0: bursts from Play only).
    float emissionRate = 0;
    bool IsAlive() const { return !particles_.empty(); }
    const std::vector<Particle>& Particles() const { return particles_; }

protected:
    void Update() override;

private:
    std::vector<Particle> particles_;
    std::mt19937 random_{12345};
    int plays_ = 0;
    bool paused_ = false;
    float emitDebt_ = 0;
    void Emit(int count);
};

// Text drawn in the world, such as the bonus label beside the board.
class TextMesh : public Renderer {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<TextMesh>(*this); }

    std::string text;
    glm::vec4 color{1, 1, 1, 1};
    float characterSize = 0.05f;  // world height of a line
    std::string font = "display";
};

}  // namespace Engine
