/*
 * Holds a clip's samples and derives its length and loudest level from them.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace gr {

// A rate of zero or less becomes kSampleRate, so LengthSeconds never divides by zero.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate, bool loopable)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate),
      loopable_(loopable) {}

float AudioClip::LengthSeconds() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }

float AudioClip::Peak() const {
    float peak = 0.0f;
    for (float s : samples_) peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace gr
