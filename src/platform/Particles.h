// A small particle facility for short-lived effects: sparks, flashes, smoke and debris. An
// emitter throws a burst of particles from a world point; each flies with its own velocity,
// slows, falls, grows or shrinks and fades over its life, and is drawn as a soft disc seen
// through the camera. Particles only show things: they never touch the game, and they draw
// their randomness from their own source so the battle's random draws stay as they are.
#pragma once

#include <cstdint>
#include <vector>

#include "common/Math.h"
#include "platform/Camera.h"
#include "platform/Renderer.h"

namespace gw {

struct Particle {
    Vector3 position;                              // world units; height is -z (toward the camera), the ground z = 0
    Vector3 velocity;                              // world units per second
    float age = 0, life = 1;                       // seconds
    float size0 = 0.1f, size1 = 0.1f;              // world units across, at birth and at death
    Color color0{1, 1, 1, 1}, color1{1, 1, 1, 0};  // at birth and at death
    float drag = 0;                                // share of the velocity lost per second
    float gravity = 0;                             // world units per second², pulling back to the ground
};

// How a burst looks: count particles thrown from a point within a cone around a direction.
struct Burst {
    int count = 12;
    Vector3 direction{0, 0, -1};  // zero: every way along the map, a little upwards
    float spread = 3.1416f;       // half-angle of the cone, radians
    float speedMin = 0.5f, speedMax = 1.5f;
    float lifeMin = 0.3f, lifeMax = 0.6f;
    float size0 = 0.12f, size1 = 0.04f;
    Color color0{1, 1, 1, 1}, color1{1, 1, 1, 0};
    float drag = 2;
    float gravity = 0;
    float jitter = 0;  // start positions spread by up to this many world units
};

class Particles {
public:
    Particles();
    ~Particles();
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    // Throws a burst from a world point.
    void emit(Vector3 at, const Burst& burst);
    // Adds one particle as it is.
    void add(const Particle& p) { particles_.push_back(p); }
    // Ages and moves every particle by dt seconds; those past their life go.
    void update(float dt);
    // Draws every particle as a soft disc (additive look by colour only).
    void draw(Renderer& renderer, const Camera& camera);
    void clear() { particles_.clear(); }

    const std::vector<Particle>& particles() const { return particles_; }

private:
    float random01();
    std::vector<Particle> particles_;
    std::uint32_t seed_ = 0x9e3779b9u;
    Renderer* texOwner_ = nullptr;
    TextureId disc_ = 0;
};

}  // namespace gw
