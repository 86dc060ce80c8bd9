#pragma once
// A burst of particles: the merge bursts, the cube presentation and the lock breaking. The simulation
// runs in the component's per-frame update on scaled time, with or without a window, so game logic that
// waits for an effect sees the same frames headless. Particles live in world space once emitted.
#include "engine/core/component.h"
#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Material;

enum class ParticleShape { Cone, Sphere };
enum class ParticleRenderMode { Billboard, Cube };  // soft round sprites, or small lit cubes
enum class ParticleStop { StopEmitting, StopEmittingAndClear };

struct Particle {
    Vec3 position;
    Vec3 velocity;       // world units per second
    Vec3 spinAxis;       // unit; cubes turn about it
    float spin = 0;      // degrees per second
    float size = 0;      // start size, world units
    float age = 0;       // seconds
    float lifetime = 1;  // seconds
};

// Final: the renderer finds it among all components by its exact type.
class ParticleSystem final : public Component {
public:
    // Starts emitting: the burst at once, then `rateOverTime` for `duration`. Restarts when playing.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStop mode = ParticleStop::StopEmitting);
    // Removes every live particle (emission goes on when playing).
    void Clear(bool withChildren = true);
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // True while emitting or while any particle is alive.
    bool IsPlaying() const { return emitting || !particles.empty(); }
    bool IsEmitting() const { return emitting; }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }

    // Colour and size of a particle at its age (fading and shrinking towards its end).
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    int burstCount = 20;           // particles emitted when it starts playing
    float rateOverTime = 0;        // particles per second while emitting
    float duration = 0.5f;         // seconds of emission
    bool looping = false;          // emission restarts after `duration`, burst included
    bool playOnEnable = true;      // plays whenever its object becomes active
    Color startColor{1, 1, 1, 1};  // multiplied by the material's "_Color" when a material is set
    float startLifetime = 0.6f;    // seconds; each particle gets 70..100 % of it
    float startSize = 0.18f;       // world units; each particle gets 60..100 % of it
    float startSpeed = 5;          // world units per second; each particle gets 60..100 % of it
    float gravity = 9.81f;         // downward acceleration, world units per second squared
    float drag = 1.5f;             // per second: velocity shrinks by this fraction each second
    float endSize = 0;             // fraction of the start size at the end of a particle's life
    bool fadeOut = true;           // alpha falls to 0 over the last half of a particle's life
    ParticleShape shape = ParticleShape::Sphere;
    float coneAngle = 30;  // degrees from the object's +y axis (cone)
    float radius = 0.2f;   // world units: particles start inside this radius
    ParticleRenderMode renderMode = ParticleRenderMode::Cube;
    std::shared_ptr<Material> material;  // optional tint
    int maxParticles = 300;
    uint32_t randomSeed = 0;  // non-zero: every Play starts from this seed; 0: one stream per system

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    // One simulation step of `dt` seconds (OnUpdate calls it with the scaled frame time).
    void Simulate(float dt);

private:
    float Random01();
    void EmitOne();

    std::vector<Particle> particles;
    bool emitting = false;
    float emitTime = 0;         // seconds since emission started
    float emitAccumulator = 0;  // fractional particles owed by `rateOverTime`
    uint64_t rngState = 0;
};

}  // namespace engine
