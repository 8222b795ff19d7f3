#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/AudioListener.h"

namespace gr {
namespace {

// The gain moves at a fixed speed, not over a fixed time: a full swing from 0 to 1 takes 240
// frames, a change of 0.5 about 120.
constexpr float kRampStep = 1.0f / static_cast<float>(AudioMixer::kRampFrames);

// Starts at 1 because 0 means no voice. It is atomic because mixers share it while each locks only
// its own mutex.
std::atomic<VoiceId> gNextVoice{1};

// The last step lands exactly on the target, which lets callers compare gain and target with == to
// tell that a ramp is over.
float RampTowards(float value, float target) {
    if (value < target) return std::min(target, value + kRampStep);
    return std::max(target, value - kRampStep);
}

float ListenerTarget() { return AudioListener::IsPaused() ? 0.0f : AudioListener::Volume(); }

float SafeVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

float SafeRate(float r) {
    return std::isfinite(r) ? std::clamp(r, AudioMixer::kMinRate, AudioMixer::kMaxRate) : 1.0f;
}

// Unchanged up to the knee, then bent smoothly towards full scale: overlapping effects on top of
// music saturate gently instead of clipping hard.
constexpr float kKnee = 0.8f;
float SoftLimit(float x) {
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return x < 0.0f ? -bent : bent;
}

}  // namespace

// The master gain starts at the listener's present level, so a new mixer does not fade in.
AudioMixer::AudioMixer(int channels) : masterGain_(ListenerTarget()), channels_(std::clamp(channels, 1, 8)) {
    voices_.reserve(2 * kMaxVoices);
    scratch_.resize(kChunk);
}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    for (const auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

// The caller holds the mutex. The list stays in start order, so the first match is the oldest
// voice. When every playing voice loops, none is faded and the count goes past kMaxVoices.
void AudioMixer::MakeRoom() {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return v.state == State::Finished; }),
                  voices_.end());
    std::size_t playing = 0;
    for (const auto& v : voices_) playing += v.state == State::Playing;
    if (playing >= kMaxVoices) {
        for (auto& v : voices_) {
            if (v.state == State::Playing && !v.loop) {
                v.state = State::Stopping;
                break;
            }
        }
    }
    // Stopping voices fade within one device buffer; only a flood of starts between two buffers
    // gets here, and then the oldest fading voice is cut.
    if (voices_.size() >= 2 * kMaxVoices) voices_.erase(voices_.begin());
}

VoiceId AudioMixer::Start(ClipPtr clip, float volume, bool loop) {
    // Empty clips are refused here because mixing reads a sample before it checks the length, and
    // Step takes the position modulo that length.
    if (!clip || clip->FrameCount() == 0) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    MakeRoom();
    Voice v;
    v.id = gNextVoice.fetch_add(1);
    v.clip = std::move(clip);
    // Gain starts at the full volume, so the attack of a sound is not softened by a ramp.
    v.volume = v.gain = SafeVolume(volume);
    v.loop = loop;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only a Playing voice may change state here; a Finished one set back to Stopping would be
    // mixed again from a position past its end.
    if (Voice* v = Find(id); v && v->state == State::Playing) v->state = State::Stopping;
}

void AudioMixer::StopAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& v : voices_)
        if (v.state == State::Playing) v.state = State::Stopping;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Sets the target alone; the gain follows during mixing. An unknown id, 0 included, is
    // ignored.
    if (Voice* v = Find(id)) v->volume = SafeVolume(volume);
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = Find(id)) v->loop = loop;
}

void AudioMixer::SetRate(VoiceId id, float rate) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = Find(id)) v->rate = SafeRate(rate);
}

bool AudioMixer::IsPlaying(VoiceId id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Voice* v = Find(id);
    return v && v->state == State::Playing;
}

std::size_t AudioMixer::PlayingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.state == State::Playing; }));
}

void AudioMixer::Reap() {
    {
        // The others keep their order; the finished ones are destroyed after the lock is released.
        std::lock_guard<std::mutex> lock(mutex_);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < voices_.size(); ++i) {
            if (voices_[i].state == State::Finished) finished_.push_back(std::move(voices_[i]));
            else if (kept++ != i) voices_[kept - 1] = std::move(voices_[i]);
        }
        voices_.erase(voices_.begin() + std::ptrdiff_t(kept), voices_.end());
    }
    finished_.clear();
}

// Adds one voice to scratch_, in mono and before the master gain. On entry the position is always
// inside the clip; Step keeps it so or reports the end.
void AudioMixer::MixVoice(Voice& voice, std::size_t frames) {
    const std::vector<float>& samples = voice.clip->Samples();
    for (std::size_t i = 0; i < frames; ++i) {
        const float target = voice.state == State::Stopping ? 0.0f : voice.volume;
        if (voice.gain != target) voice.gain = RampTowards(voice.gain, target);
        if (voice.state == State::Stopping && voice.gain <= 0.0f) {
            voice.state = State::Finished;
            return;
        }
        float sample = samples[voice.position];
        if (voice.fraction > 0.0f) {
            // At the last sample a looping voice blends towards its first one, while any other
            // blends with itself and so holds its level.
            const std::size_t next = voice.position + 1 < samples.size() ? voice.position + 1 : (voice.loop ? 0 : voice.position);
            sample += (samples[next] - sample) * voice.fraction;
        }
        scratch_[i] += sample * voice.gain;
        if (!Step(voice, samples.size())) {
            voice.state = State::Finished;
            return;
        }
    }
}

bool AudioMixer::Step(Voice& voice, std::size_t length) {
    if (voice.rate == 1.0f && voice.fraction == 0.0f) {
        ++voice.position;
    } else {
        // At rate 1.5 from position 10 and fraction 0.5, the sum is 2.0: the position becomes 12
        // and the fraction 0.
        const float advanced = voice.fraction + voice.rate;
        const float whole = std::floor(advanced);
        voice.position += static_cast<std::size_t>(whole);
        voice.fraction = advanced - whole;
    }
    if (voice.position < length) return true;
    if (!voice.loop) return false;
    // A modulo, not a reset to 0, keeps the overshoot and copes with steps longer than the clip:
    // position 6 in a clip of 4 becomes 2.
    voice.position %= length;
    return true;
}

// Frames of this chunk during which a fading listener gain is still above zero: voices advance
// only while they can be heard, so a pause holds them exactly where they went quiet.
std::size_t AudioMixer::FramesUntilSilent(std::size_t frames) const {
    // Works on a copy; the caller moves masterGain_ itself afterwards, over the same frames.
    float gain = masterGain_;
    std::size_t n = 0;
    while (n < frames && (gain = RampTowards(gain, 0.0f)) > 0.0f) ++n;
    return n;
}

void AudioMixer::MixChunk(float* out, std::size_t frames) {
    // A paused listener holds the voices; a silent one (volume 0) lets them run on unheard.
    const bool paused = AudioListener::IsPaused();
    const float target = paused ? 0.0f : AudioListener::Volume();
    if (paused && masterGain_ <= 0.0f) {
        std::fill(out, out + frames * static_cast<std::size_t>(channels_), 0.0f);
        return;
    }
    std::fill(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(frames), 0.0f);
    // Must come before the loop below, which changes the masterGain_ that this count starts from.
    const std::size_t heard = paused ? FramesUntilSilent(frames) : frames;
    for (auto& voice : voices_)
        if (voice.state != State::Finished) MixVoice(voice, heard);
    for (std::size_t i = 0; i < frames; ++i) {
        if (masterGain_ != target) masterGain_ = RampTowards(masterGain_, target);
        // The limiter comes after the master gain, so a lowered master volume also lowers how much
        // is bent. Every channel gets the same value.
        const float s = SoftLimit(scratch_[i] * masterGain_);
        for (int c = 0; c < channels_; ++c) out[i * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(c)] = s;
    }
}

void AudioMixer::Mix(float* out, std::size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    while (frames > 0) {
        // scratch_ holds kChunk frames and is never grown here, so a request for 2500 frames runs
        // as 1024, 1024 and 452.
        const std::size_t n = std::min(frames, kChunk);
        MixChunk(out, n);
        out += n * static_cast<std::size_t>(channels_);
        frames -= n;
    }
}

// The voice's gain ramp is stepped frame by frame as in MixVoice, so that gains match exactly;
// once it has settled the position jumps ahead in one go.
void AudioMixer::AdvanceVoice(Voice& voice, std::size_t frames) {
    const std::size_t length = voice.clip->Samples().size();
    std::size_t i = 0;
    for (; i < frames; ++i) {
        const float target = voice.state == State::Stopping ? 0.0f : voice.volume;
        if (voice.gain == target) break;
        voice.gain = RampTowards(voice.gain, target);
        if (voice.state == State::Stopping && voice.gain <= 0.0f) {
            voice.state = State::Finished;
            return;
        }
        if (!Step(voice, length)) {
            voice.state = State::Finished;
            return;
        }
    }
    const std::size_t rest = frames - i;
    if (rest == 0) return;
    if (voice.state == State::Stopping) {  // already silent: mixing would end it at once
        voice.state = State::Finished;
        return;
    }
    if (voice.rate != 1.0f || voice.fraction != 0.0f) {
        // Stepped exactly as mixing steps it, so that a pitched voice ends on the same frame: Step's
        // arithmetic (at rate 1 and no fraction its other branch gives the same), on locals, since
        // a headless frame spent most of its sound upkeep calling Step for the engine's hum. The
        // sum is never negative (a fraction in 0..1 plus a clamped rate), so truncating it is
        // floor, to the same float.
        std::size_t position = voice.position;
        float fraction = voice.fraction;
        const float rate = voice.rate;
        for (std::size_t k = 0; k < rest; ++k) {
            const float advanced = fraction + rate;
            const int steps = static_cast<int>(advanced);
            position += static_cast<std::size_t>(steps);
            fraction = advanced - static_cast<float>(steps);
            if (position < length) continue;
            if (!voice.loop) {
                voice.state = State::Finished;
                return;
            }
            position %= length;
        }
        voice.position = position;
        voice.fraction = fraction;
        return;
    }
    if (voice.position + rest >= length && !voice.loop) {
        voice.state = State::Finished;
        return;
    }
    voice.position = (voice.position + rest) % length;
}

void AudioMixer::AdvanceChunk(std::size_t frames) {
    const bool paused = AudioListener::IsPaused();
    const float target = paused ? 0.0f : AudioListener::Volume();
    if (paused && masterGain_ <= 0.0f) return;
    const std::size_t heard = paused ? FramesUntilSilent(frames) : frames;
    for (auto& voice : voices_)
        if (voice.state != State::Finished) AdvanceVoice(voice, heard);
    // Follows the same ramp as MixChunk but leaves as soon as the target is reached, since no
    // samples need scaling.
    for (std::size_t i = 0; i < frames && masterGain_ != target; ++i) masterGain_ = RampTowards(masterGain_, target);
}

void AudioMixer::Advance(std::size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    while (frames > 0) {
        const std::size_t n = std::min(frames, kChunk);
        AdvanceChunk(n);
        frames -= n;
    }
}

}  // namespace gr
