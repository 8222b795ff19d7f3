/*
 * Drives ParticleEmitter by hand, with fixed time steps in place of a running engine, and reads
 * the live particles back after each step. Most tests start from the Burst settings and change
 * only what they examine. Counts and values are worked out from rate, lifetime and elapsed time,
 * with a small tolerance where many float steps add up.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/ParticleEmitter.h"

namespace gr {
namespace {

// The duration is shorter than the lifetime, so emission ends while the particles are still alive.
ParticleSettings Burst(int count) {
    ParticleSettings s;
    s.burst = count;
    s.duration = 0.5f;
    s.lifetime = 1.0f;
    s.speed = 2.0f;
    return s;
}

TEST(ParticleEmitter, BurstEmitsOnPlayAndParticlesDieAtTheirLifetime) {
    ParticleEmitter e(Burst(12));
    EXPECT_FALSE(e.IsAlive());
    e.Play();
    EXPECT_EQ(e.Particles().size(), 12u);
    EXPECT_TRUE(e.IsPlaying());
    e.Update(0.6f);  // past the duration: emission is over, particles live on
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_EQ(e.Particles().size(), 12u);
    EXPECT_TRUE(e.IsAlive());
    // Total time is now 1.1, beyond the lifetime of 1.0.
    e.Update(0.5f);
    EXPECT_TRUE(e.Particles().empty());
    EXPECT_FALSE(e.IsAlive());
}

// Settings given after construction (a preset picked at load) make room too: the burst and the
// particles that follow it land in memory set aside before the first play.
TEST(ParticleEmitter, SettingsGivenLaterMakeRoomBeforeThePlay) {
    ParticleEmitter e;
    ParticleSettings s = Burst(30);
    s.rate = 20.0f;
    e.SetSettings(s);
    // Room for the burst plus what the rate adds within one lifetime: 20 a second for 1 second.
    ASSERT_GE(e.Particles().capacity(), 30u + 20u);
    // A reallocation would move the data, so an unchanged address after playing shows that the
    // buffer never grew.
    const Particle* room = e.Particles().data();
    e.Play();
    for (int i = 0; i < 30; ++i) e.Update(1.0f / 60.0f);
    EXPECT_NEAR(double(e.Particles().size()), 40.0, 1.0);  // the burst and half a second at 20 a second
    EXPECT_EQ(e.Particles().data(), room);
}

TEST(ParticleEmitter, ContinuousEmissionFollowsTheRateUntilStopped) {
    ParticleSettings s;
    s.looping = true;
    s.rate = 50.0f;
    // Longer than the whole test, so no particle expires and the count equals what was emitted.
    s.lifetime = 10.0f;
    ParticleEmitter e(s);
    e.Play();
    for (int i = 0; i < 60; ++i) e.Update(1.0f / 60.0f);
    EXPECT_NEAR(double(e.Particles().size()), 50.0, 1.0);
    EXPECT_TRUE(e.IsPlaying());
    e.Stop();
    std::size_t afterStop = e.Particles().size();
    // Still emitting, this half second would have added 25 particles.
    e.Update(0.5f);
    EXPECT_EQ(e.Particles().size(), afterStop);
    // A plain Stop lets live particles go on; passing true removes them at once.
    e.Stop(true);
    EXPECT_TRUE(e.Particles().empty());
}

TEST(ParticleEmitter, GravityDragSizeAndColourEvolveOverLife) {
    ParticleSettings s = Burst(1);
    s.speed = 0.0f;
    s.gravity = {0, -10, 0};
    s.startSize = 1.0f;
    s.endSize = 0.0f;
    s.colorOverLife = {{0.0f, glm::vec4(1, 0, 0, 1)}, {1.0f, glm::vec4(0, 0, 1, 0)}};
    ParticleEmitter e(s);
    e.position = {1, 2, 3};
    e.Play();
    // Half of the one-second life, so size and colour sit midway between their ends, and gravity
    // has brought the vertical speed to about -5.
    e.Update(0.5f);
    const Particle& p = e.Particles().front();
    EXPECT_LT(p.velocity.y, -4.9f);
    EXPECT_LT(p.position.y, 2.0f);
    EXPECT_NEAR(p.size, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.x, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.z, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.w, 0.5f, 1e-5f);

    s.drag = 1.0f;
    s.gravity = glm::vec3(0.0f);
    s.speed = 4.0f;
    ParticleEmitter slowed(s);
    slowed.Play();
    float before = glm::length(slowed.Particles().front().velocity);
    slowed.Update(0.25f);
    // One step scales the velocity by 1 - drag * dt = 0.75. An exponential falloff would give
    // about 0.78 and miss the tolerance.
    EXPECT_NEAR(glm::length(slowed.Particles().front().velocity), before * 0.75f, 1e-4f);
}

TEST(ParticleEmitter, DirectionsStayInsideTheCone) {
    ParticleSettings s = Burst(200);
    s.direction = {1, 0, 0};
    s.coneAngle = 10.0f;
    ParticleEmitter e(s);
    e.Play();
    for (const Particle& p : e.Particles()) {
        // The cone angle is measured from the axis to the edge, not across the cone; the slack
        // covers rounding.
        EXPECT_GE(glm::dot(glm::normalize(p.velocity), glm::vec3(1, 0, 0)), std::cos(glm::radians(10.0f)) - 1e-4f);
    }
}

TEST(ParticleEmitter, SameSeedSameParticles) {
    // Every random draw in use: spreads, a cone and several start colours.
    ParticleSettings s = Burst(40);
    s.lifetimeSpread = 0.5f;
    s.speedSpread = 1.5f;
    s.coneAngle = 35.0f;
    s.spin = 540.0f;
    s.startColors = {palette::Red, palette::Yellow, palette::Blue};
    ParticleEmitter a(s);
    ParticleEmitter b(s);
    // The two emitters take turns, so random numbers drawn from a common source would make them
    // differ.
    a.Play();
    b.Play();
    a.Update(0.1f);
    b.Update(0.1f);
    ASSERT_EQ(a.Particles().size(), b.Particles().size());
    for (std::size_t i = 0; i < a.Particles().size(); ++i) {
        EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);
        EXPECT_EQ(a.Particles()[i].color, b.Particles()[i].color);
    }
}

TEST(ParticleEmitter, MaxParticlesCapsEmission) {
    ParticleSettings s = Burst(100);
    s.maxParticles = 30;
    ParticleEmitter e(s);
    e.Play();
    // A second play meets a full list, and the cap has to hold across both.
    e.Play();
    EXPECT_EQ(e.Particles().size(), 30u);
}

}  // namespace
}  // namespace gr
