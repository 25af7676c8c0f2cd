/*
 * Simulates and draws short-lived particles held in one vector. emit turns a burst into particles
 * with randomised velocity, start and life, update moves them and drops the expired, and draw
 * projects the rest and blends size and colour by age. The disc texture is made on the first draw
 * that has particles and kept for later ones.
 */
#include "platform/Particles.h"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A soft round spot: opaque centre fading to the rim.
std::vector<std::uint8_t> softDisc(int size) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size * size * 4), 255);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            // The square root keeps the middle fuller than a linear fade: halfway to the rim alpha
            // is about 180 rather than 127.
            px[static_cast<size_t>(y * size + x) * 4 + 3] = static_cast<std::uint8_t>(std::sqrt(a) * 255);
        }
    return px;
}
}  // namespace

Particles::Particles() = default;

Particles::~Particles() {
    // The renderer last drawn to must still exist here, because the texture is released through
    // it.
    if (texOwner_ && disc_) texOwner_->destroyTexture(disc_);
}

float Particles::random01() {
    // xorshift: cheap and independent of the game's random source.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // Dividing 24 bits by 2^24 is exact in a float, so the result can be 0 but stays below 1.
    return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0x1000000);
}

void Particles::emit(Vector3 at, const Burst& b) {
    const float kTwoPi = 6.2831853f;
    Vector3 dir = b.direction;
    const float len = dir.length();
    // A direction of almost no length cannot be normalised; it selects the throw to every side
    // instead.
    const bool flat = len < 1e-5f;
    if (!flat) dir = dir * (1.0f / len);
    const float base = flat ? 0.0f : std::atan2(dir.y, dir.x);
    for (int i = 0; i < b.count; ++i) {
        Particle p;
        const float speed = b.speedMin + (b.speedMax - b.speedMin) * random01();
        Vector3 v;
        if (flat) {
            const float a = kTwoPi * random01();
            v = {std::cos(a) * speed, std::sin(a) * speed, -speed * 0.6f * random01()};
        } else {
            const float a = base + (random01() * 2 - 1) * b.spread;
            // The more the direction tilts out of the map, the less speed stays in it: dir.z =
            // -0.6 leaves a factor of 0.4, while up varies from -0.8 to -0.4.
            const float up = dir.z + (random01() - 0.5f) * 0.4f;
            v = {std::cos(a) * speed * (1 - std::fabs(dir.z)), std::sin(a) * speed * (1 - std::fabs(dir.z)),
                 up * speed};
        }
        p.velocity = v;
        p.position = at + Vector3{(random01() * 2 - 1) * b.jitter, (random01() * 2 - 1) * b.jitter, 0};
        p.life = b.lifeMin + (b.lifeMax - b.lifeMin) * random01();
        p.size0 = b.size0;
        p.size1 = b.size1;
        p.color0 = b.color0;
        p.color1 = b.color1;
        p.drag = b.drag;
        p.gravity = b.gravity;
        particles_.push_back(p);
    }
}

void Particles::update(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        // Drag 2 over 0.1 s keeps 0.8 of the velocity. The clamp stops a long step from reversing
        // the motion.
        const float keep = std::max(0.0f, 1.0f - p.drag * dt);
        p.velocity = p.velocity * keep;
        p.velocity.z += p.gravity * dt;
        p.position = p.position + p.velocity * dt;
        // Positive z is below the ground. Only particles with gravity land; the downward speed
        // they keep makes them land again on the next update, so sliding soon dies out.
        if (p.position.z > 0 && p.gravity > 0) {
            p.position.z = 0;
            p.velocity = p.velocity * 0.3f;
        }
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

void Particles::draw(Renderer& renderer, const Camera& camera) {
    if (particles_.empty()) return;
    // A texture id is only meaningful to the renderer that made it, so another renderer needs its
    // own disc.
    if (!disc_ || texOwner_ != &renderer) {
        auto px = softDisc(32);
        texOwner_ = &renderer;
        disc_ = renderer.createTexture(32, 32, px.data());
    }
    const Camera::Projector proj(camera);
    for (const Particle& p : particles_) {
        const float t = std::clamp(p.age / std::max(p.life, 1e-4f), 0.0f, 1.0f);
        const float size = p.size0 + (p.size1 - p.size0) * t;
        const Vector3 s0 = proj.worldToScreenPoint(p.position);
        if (s0.z < camera.nearClipPlane) continue;
        // Projecting a second point one particle width along world x gives the width in pixels, so
        // perspective and zoom are included.
        const Vector3 s1 = proj.worldToScreenPoint(p.position + Vector3{size, 0, 0});
        const float w = std::max(1.0f, std::hypot(s1.x - s0.x, s1.y - s0.y));
        const Vector2 c = renderer.toPixel(s0);
        renderer.drawRect(disc_, c.x - w / 2, c.y - w / 2, w, w, mix(p.color0, p.color1, t));
    }
}

}  // namespace gw
