/*
 * Simulates particles and writes them out as billboards. Play resets the cycle and emits the
 * burst; Update moves the living particles, drops the dead and then emits what the rate has
 * earned, both through Emit. The emitter's position and rotation are read only at emission, so
 * moving it leaves earlier particles where they are. Random choices all draw from rng_, so adding
 * or reordering a draw changes every later particle.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/render/Palette.h"
#include "engine/render/Rotation.h"

namespace gr {

ParticleEmitter::ParticleEmitter(ParticleSettings settings) : settings_(std::move(settings)) {
    // Xorshift never leaves a zero state, so seed 0 becomes 1.
    rng_ = settings_.seed == 0 ? 1u : settings_.seed;
    ReserveRoom();
}

void ParticleEmitter::SetSettings(const ParticleSettings& settings) {
    settings_ = settings;
    ReserveRoom();
}

void ParticleEmitter::ReserveRoom() {
    // Rate 20, lifetime 1 and spread 0.5 give 30; a burst of 10 makes it 40, capped by
    // maxParticles. The 1e6 clamp keeps the conversion to int in range.
    const float living = settings_.rate * (settings_.lifetime + settings_.lifetimeSpread);
    const int expected = settings_.burst + int(std::ceil(std::clamp(living, 0.0f, 1e6f)));
    particles_.reserve(std::size_t(std::clamp(expected, 0, std::max(0, settings_.maxParticles))));
}

float ParticleEmitter::Random01() {
    // xorshift32: the standard distributions differ between standard libraries, this does not.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1. All 32 could round up to
    // it.
    return float(rng_ >> 8) / float(1u << 24);
}

// Takes a draw even when spread is 0, so setting a spread doesn't shift the later draws.
float ParticleEmitter::RandomRange(float centre, float spread) { return centre + (Random01() * 2.0f - 1.0f) * spread; }

glm::vec3 ParticleEmitter::RandomDirection() {
    float cone = glm::radians(std::clamp(settings_.coneAngle, 0.0f, 180.0f));
    // Picking the cosine evenly spreads directions evenly over the cone's cap, where picking the
    // angle would crowd them round the axis. For a 60 degree cone a draw of 0.5 gives cosTheta
    // 0.75.
    float cosTheta = 1.0f - Random01() * (1.0f - std::cos(cone));
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = Random01() * glm::two_pi<float>();
    glm::vec3 local(std::cos(phi) * sinTheta, std::sin(phi) * sinTheta, cosTheta);
    glm::vec3 axis = glm::length(settings_.direction) > 1e-6f ? glm::normalize(settings_.direction) : glm::vec3(0, 1, 0);
    return rotation * (FromToRotation(glm::vec3(0, 0, 1), axis) * local);
}

glm::vec4 ParticleEmitter::ColorAt(float t) const {
    const auto& keys = settings_.colorOverLife;
    if (keys.empty()) return glm::vec4(1.0f);
    if (t <= keys.front().time) return keys.front().color;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            // Between keys at 0.2 and 0.6, t = 0.3 gives f = 0.25. Keys almost at the same time
            // take the later colour instead of dividing by a tiny span.
            float f = span > 1e-6f ? (t - keys[i - 1].time) / span : 1.0f;
            return glm::mix(keys[i - 1].color, keys[i].color, f);
        }
    }
    return keys.back().color;
}

void ParticleEmitter::Play() {
    playing_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(settings_.burst);
}

void ParticleEmitter::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleEmitter::Emit(int count) {
    // Particles over the limit are dropped, not postponed: Update has already taken them off
    // emitDebt_.
    for (int i = 0; i < count && int(particles_.size()) < settings_.maxParticles; ++i) {
        Particle p;
        glm::vec3 offset(0.0f);
        if (settings_.spawnRadius > 0.0f) {
            glm::vec3 d(RandomRange(0, 1), RandomRange(0, 1), RandomRange(0, 1));
            if (glm::length(d) > 1e-6f) d = glm::normalize(d);
            // The cube root offsets the growth of volume with radius: a draw of 0.125 lands at
            // half the radius, which encloses an eighth of the sphere.
            offset = d * settings_.spawnRadius * std::cbrt(Random01());
        }
        p.position = position + offset;
        p.velocity = RandomDirection() * std::max(0.0f, RandomRange(settings_.speed, settings_.speedSpread));
        // The floor keeps Update from dividing age by zero.
        p.lifetime = std::max(0.01f, RandomRange(settings_.lifetime, settings_.lifetimeSpread));
        const auto& colors = settings_.startColors;
        if (!colors.empty()) {
            auto pick = std::min(colors.size() - 1, std::size_t(Random01() * float(colors.size())));
            p.startColor = colors[pick];
        }
        p.spin = glm::radians(RandomRange(0.0f, settings_.spin));
        p.rotation = Random01() * glm::two_pi<float>();
        p.size = settings_.startSize;
        p.color = p.startColor * ColorAt(0.0f);
        particles_.push_back(p);
    }
}

void ParticleEmitter::Update(float dt) {
    if (dt <= 0.0f) return;
    // Drag 0.5 over 0.1 s keeps 0.95 of the velocity. The floor at 0 stops a long step from
    // reversing it.
    float damping = std::max(0.0f, 1.0f - settings_.drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + settings_.gravity * dt) * damping;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        float t = std::min(p.age / p.lifetime, 1.0f);
        p.size = glm::mix(settings_.startSize, settings_.endSize, t);
        p.color = p.startColor * ColorAt(t);
    }
    // Done before emission, so the dead free their places under maxParticles.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    float emitTime = dt;
    // A one-shot cycle emits only for the time it has left: duration 1 at cycleTime_ 0.95 with dt
    // 0.1 counts 0.05 s.
    if (!settings_.looping) emitTime = std::max(0.0f, std::min(dt, settings_.duration - cycleTime_));
    cycleTime_ += dt;
    emitDebt_ += settings_.rate * emitTime;
    // Carries the fraction over: at rate 10 and dt 0.25 the first step earns 2.5 and emits 2, the
    // next reaches 3 and emits 3.
    int count = int(emitDebt_);
    emitDebt_ -= float(count);
    Emit(count);
    if (!settings_.looping && cycleTime_ >= settings_.duration) playing_ = false;
}

// Appends without clearing, so several emitters can fill one list.
void ParticleEmitter::AppendBillboards(std::vector<ParticleBillboard>& out) const {
    for (const Particle& p : particles_) {
        ParticleBillboard b;
        b.position = p.position;
        b.size = p.size;
        b.color = p.color;
        b.rotation = p.rotation;
        b.shape = settings_.shape;
        b.stretch = settings_.shape == ParticleShape::Streak ? p.velocity * settings_.stretch : glm::vec3(0.0f);
        out.push_back(b);
    }
}

}  // namespace gr
