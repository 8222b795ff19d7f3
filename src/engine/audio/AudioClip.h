#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace gr {

// A mono clip of float samples in -1..1. Immutable once built: voices on the device thread read
// it through a shared pointer, so the last owner may be a voice that outlives the library.
class AudioClip {
public:
    static constexpr int kSampleRate = 48000;

    AudioClip() = default;
    AudioClip(std::string name, std::vector<float> samples, int sampleRate = kSampleRate, bool loopable = false);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    const std::vector<float>& Samples() const { return samples_; }
    std::size_t FrameCount() const { return samples_.size(); }
    float LengthSeconds() const;
    // True when the clip was rendered so that its last sample runs on into its first.
    bool Loopable() const { return loopable_; }
    float Peak() const;

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_ = kSampleRate;
    bool loopable_ = false;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace gr
