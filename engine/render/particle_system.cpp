/*
 * Simulates particles on the CPU: each step ages and moves the live ones, drops the expired, then
 * emits new ones. The burst, the rate and looping all go through Emit, which stops at
 * maxParticles. Random values come from one generator state, so the order of draws decides how
 * each particle turns out. Colour and size are computed from age on request.
 */
#include "engine/render/particle_system.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/material.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleSystem::Play(bool withChildren) {
    if (randomSeed != 0) rngState = 0;  // the next draw seeds from randomSeed again
    emitting = true;
    emitTime = 0;
    emitAccumulator = 0;
    // Particles left from an earlier run still count against maxParticles, so a restart may emit a
    // smaller burst.
    Emit(burstCount);
    if (withChildren)
        for (ParticleSystem* child : Owner().GetComponentsInChildren<ParticleSystem>())
            if (child != this) child->Play(false);
}

void ParticleSystem::Stop(bool withChildren, ParticleStop mode) {
    emitting = false;
    if (mode == ParticleStop::StopEmittingAndClear) particles.clear();
    if (withChildren)
        for (ParticleSystem* child : Owner().GetComponentsInChildren<ParticleSystem>(true))
            if (child != this) child->Stop(false, mode);
}

void ParticleSystem::Clear(bool withChildren) {
    particles.clear();
    if (withChildren)
        for (ParticleSystem* child : Owner().GetComponentsInChildren<ParticleSystem>(true))
            if (child != this) child->Clear(false);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles.size()) < maxParticles; ++i) EmitOne();
}

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play(false);
}

void ParticleSystem::OnDisable() {
    emitting = false;
    particles.clear();
}

void ParticleSystem::OnUpdate() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Clamped so that a long step stops a particle instead of reversing it: drag 1.5 reaches 0 at
    // about 0.67 s.
    const float damping = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.velocity *= damping;
        p.position += p.velocity * dt;
    }
    // Removal comes before emission, so expired particles free their places under maxParticles.
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting) return;
    emitTime += dt;
    if (rateOverTime > 0) {
        emitAccumulator += rateOverTime * dt;
        // The fraction carries over: at 50 per second and 0.016 s steps, 0.8 emits none, then 1.6
        // emits one and keeps 0.6.
        const int due = static_cast<int>(emitAccumulator);
        emitAccumulator -= static_cast<float>(due);
        Emit(due);
    }
    if (emitTime >= duration) {
        if (looping) {
            emitTime = 0;
            Emit(burstCount);
        } else {
            emitting = false;
        }
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    Color c = startColor;
    if (material && material->HasProperty("_Color")) {
        const Color m = material->GetColor("_Color");
        c = {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
    }
    if (fadeOut) {
        const float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
        // At three quarters of the life the factor is 0.5; up to half it is clamped to 1.
        c.a *= std::clamp((1.0f - t) * 2.0f, 0.0f, 1.0f);
    }
    return c;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return p.size * (1.0f + (endSize - 1.0f) * t);
}

float ParticleSystem::Random01() {
    // Zero means unseeded; xorshift could never leave that state.
    if (rngState == 0) rngState = (randomSeed != 0 ? randomSeed : InstanceId()) * 0x9E3779B97F4A7C15ull + 1;
    // xorshift64*: small, fast and the same on every platform.
    rngState ^= rngState >> 12;
    rngState ^= rngState << 25;
    rngState ^= rngState >> 27;
    // The top 24 bits fit a float exactly, which keeps the result below 1.
    return static_cast<float>((rngState * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::EmitOne() {
    const Transform& t = GetTransform();
    Vec3 direction;
    if (shape == ParticleShape::Cone) {
        // The square root offsets the wider rings at larger angles: a draw of 0.25 already gives
        // half the cone angle.
        const float angle = glm::radians(coneAngle) * std::sqrt(Random01());
        const float around = Random01() * 6.2831853f;
        direction = {std::sin(angle) * std::cos(around), std::cos(angle), std::sin(angle) * std::sin(around)};
        direction = t.Rotation() * direction;
    } else {
        // A uniform height spreads directions evenly over the sphere, so no rotation is needed.
        const float z = Random01() * 2.0f - 1.0f;
        const float around = Random01() * 6.2831853f;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = {r * std::cos(around), z, r * std::sin(around)};
    }
    Particle p;
    p.position = t.Position() + direction * (radius * Random01());
    p.velocity = direction * (startSpeed * (0.6f + 0.4f * Random01()));
    // Braces evaluate left to right, which keeps the draws in a fixed order.
    const Vec3 axis{Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f};
    // A near-zero vector has no usable direction to normalize.
    p.spinAxis = glm::length(axis) > 1e-4f ? glm::normalize(axis) : Vec3(0, 1, 0);
    p.spin = 180.0f + 360.0f * Random01();
    p.size = startSize * (0.6f + 0.4f * Random01());
    p.lifetime = std::max(1e-3f, startLifetime * (0.7f + 0.3f * Random01()));
    particles.push_back(p);
}

}  // namespace engine
