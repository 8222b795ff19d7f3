/*
 * Keeps a playing flag and a running count of Play calls, which Stop leaves untouched.
 */
#include "game/ParticleEffect.h"

namespace gr {

void ParticleEffect::Start() {
    if (playOnStart) Play();
}

void ParticleEffect::Play() {
    playing_ = true;
    ++playCount_;
}

void ParticleEffect::Stop() { playing_ = false; }

}  // namespace gr
