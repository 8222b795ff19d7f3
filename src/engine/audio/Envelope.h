#pragma once

namespace gr {

// Attack, decay, sustain, release amplitude envelope. The gate is how long the note is held;
// release starts at the gate from whatever level was reached, so short gates never jump.
// Decay and release follow a squared curve, which reads as natural as an exponential but ends
// exactly at its target.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.8f;
    float release = 0.05f;

    // Shortest attack and release, in seconds: anything faster is heard as a click.
    static constexpr float kMinAttack = 0.0005f;
    static constexpr float kMinRelease = 0.002f;

    float LevelAt(float t, float gate) const;
    float Length(float gate) const { return gate + release; }
    // Time after which the level stays at zero whatever the gate: the end of the decay when
    // there is no sustain, otherwise never.
    float SilentAfter() const { return sustain > 0.0f ? 1e30f : attack + decay; }

private:
    float HeldLevel(float t) const;
};

}  // namespace gr
