#pragma once
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/FrameDesc.h"

namespace gr {

struct ColorKey {
    float time = 0.0f;  // 0 at birth, 1 at death
    glm::vec4 color{1.0f};
};

struct ParticleSettings {
    bool looping = false;  // emit at `rate` until Stop(); otherwise for `duration` seconds
    float duration = 1.0f;
    float rate = 0.0f;  // particles per second while emitting
    int burst = 0;  // particles emitted at once by Play()
    int maxParticles = 512;

    float lifetime = 1.0f;
    float lifetimeSpread = 0.0f;  // +- seconds
    float speed = 1.0f;
    float speedSpread = 0.0f;  // +- units per second
    glm::vec3 direction{0.0f, 1.0f, 0.0f};  // in the emitter's rotation
    float coneAngle = 30.0f;  // degrees from `direction`; 180 emits in every direction
    float spawnRadius = 0.0f;  // particles start anywhere inside this sphere
    glm::vec3 gravity{0.0f};  // acceleration, world units per second squared
    float drag = 0.0f;  // fraction of velocity lost per second

    float startSize = 0.2f;
    float endSize = 0.2f;
    // Colour over life, multiplied with the particle's start colour; keys sorted by time.
    std::vector<ColorKey> colorOverLife{{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f)}};
    std::vector<glm::vec4> startColors;  // each particle picks one; empty means white
    float spin = 0.0f;  // up to +- degrees per second, picked per particle
    ParticleShape shape = ParticleShape::Soft;
    float stretch = 0.0f;  // streaks: billboard length = velocity * stretch (seconds)
    std::uint32_t seed = 1;

};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 startColor{1.0f};
    glm::vec4 color{1.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.0f;
    float rotation = 0.0f;  // radians
    float spin = 0.0f;  // radians per second
};

// CPU particles simulated in world space. Deterministic for a given seed and sequence of calls.
class ParticleEmitter {
public:
    explicit ParticleEmitter(ParticleSettings settings = {});

    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    ParticleSettings& Settings() { return settings_; }
    const ParticleSettings& Settings() const { return settings_; }
    // Replaces the settings and makes room for what they keep alive (the random sequence goes on).
    void SetSettings(const ParticleSettings& settings);

    // Starts a new emission cycle (even while playing): emits the burst, then emits at `rate`.
    void Play();
    // Ends emission; live particles finish their lives unless `clear` removes them.
    void Stop(bool clear = false);
    bool IsPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }

    void Emit(int count);
    void Update(float dt);

    const std::vector<Particle>& Particles() const { return particles_; }
    void AppendBillboards(std::vector<ParticleBillboard>& out) const;

private:
    // Room for a burst and what a steady rate keeps alive, so that playing allocates nothing.
    void ReserveRoom();
    float Random01();
    float RandomRange(float centre, float spread);
    glm::vec3 RandomDirection();
    glm::vec4 ColorAt(float t) const;

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::uint32_t rng_ = 1;
};

}  // namespace gr
