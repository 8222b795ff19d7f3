/*
 * Plays keyframed poses on child objects. Start sets the clock, Update advances and wraps it, and
 * Sample writes the poses, calling Bind the first time to sort the keys and look up the targets.
 * Find then picks the pair of keys to blend for each channel.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace gr {
namespace {

// Scans every key because LoopLength may be called before Bind has sorted them.
float LastTime(const std::vector<PoseKey>& keys) {
    float last = 0.0f;
    for (const PoseKey& k : keys) last = std::max(last, k.time);
    return last;
}

// The two keys around t and how far t is from the first to the second. Keys are in time order;
// past the last key the pair is (last, first) across the end of the loop.
struct Span {
    const PoseKey* from;
    const PoseKey* to;
    float f;
};

// Needs at least one key. Before the first key its value is held.
Span Find(const std::vector<PoseKey>& keys, float t, float loop) {
    if (keys.size() == 1 || t <= keys.front().time) return {&keys.front(), &keys.front(), 0.0f};
    for (size_t i = 1; i < keys.size(); ++i) {
        // The first key later than t ends the span. Of two keys at the same time the later one
        // takes over at once, which gives a jump.
        if (t < keys[i].time) {
            const float d = keys[i].time - keys[i - 1].time;
            return {&keys[i - 1], &keys[i], d > 0.0f ? (t - keys[i - 1].time) / d : 1.0f};
        }
    }
    const PoseKey& last = keys.back();
    const float wrap = loop - last.time + keys.front().time;
    // No time is left after the last key, for example with keys at 0 and 2 in a loop of 2, so the
    // last pose is held.
    if (!(wrap > 0.0f)) return {&last, &last, 0.0f};
    // With keys at 0 and 1.5 in a loop of 2, t = 1.75 is halfway back to the first key.
    return {&last, &keys.front(), std::clamp((t - last.time) / wrap, 0.0f, 1.0f)};
}

}  // namespace

float Animator::LoopLength() const {
    if (length > 0.0f) return length;
    float last = 0.0f;
    for (const AnimationTrack& t : tracks) last = std::max({last, LastTime(t.position), LastTime(t.rotation)});
    return last;
}

void Animator::Start() { time_ = offset; }

void Animator::Bind() {
    bound_once_ = true;
    auto byTime = [](const PoseKey& a, const PoseKey& b) { return a.time < b.time; };
    for (size_t i = 0; i < tracks.size(); ++i) {
        AnimationTrack& t = tracks[i];
        // A stable sort keeps keys of equal time in their written order, which decides the two
        // sides of a jump.
        std::stable_sort(t.position.begin(), t.position.end(), byTime);
        std::stable_sort(t.rotation.begin(), t.rotation.end(), byTime);
        Object* target = GetObject().FindChild(t.path);
        if (!target) {
            Log::Warning("animator on {}: no child {}", GetObject().Path(), t.path);
            continue;
        }
        // The index is stored, not a pointer, because tracks is public and may reallocate; Sample
        // checks it against the current size.
        bound_.push_back({i, Ref<Object>(target)});
    }
}

void Animator::Update() {
    const float loop = LoopLength();
    time_ += GetScene().GetTime().deltaTime * speed;
    if (loop > 0.0f) {
        time_ = std::fmod(time_, loop);
        // fmod keeps the sign, so playing backwards needs this: -0.25 in a loop of 2 becomes 1.75.
        if (time_ < 0.0f) time_ += loop;
    }
    Sample(time_);
}

void Animator::Sample(float t) {
    if (!bound_once_) Bind();
    const float loop = LoopLength();
    for (const Bound& b : bound_) {
        Object* o = b.target.Get();
        if (!o || b.track >= tracks.size()) continue;
        const AnimationTrack& track = tracks[b.track];
        Transform& tf = o->GetTransform();
        if (!track.position.empty()) {
            const Span s = Find(track.position, t, loop);
            tf.localPosition = glm::mix(s.from->value, s.to->value, s.f);
        }
        if (!track.rotation.empty()) {
            const Span s = Find(track.rotation, t, loop);
            // Blending quaternions takes the shorter way round: keys at 0 and 270 degrees about
            // one axis turn 90 degrees backwards.
            tf.localRotation = glm::slerp(EulerDegrees(s.from->value), EulerDegrees(s.to->value), s.f);
        }
    }
}

}  // namespace gr
