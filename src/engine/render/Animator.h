#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"

namespace gr {

// One key of a pose channel: a time in seconds from the start of the loop and a value.
struct PoseKey {
    float time = 0.0f;
    glm::vec3 value{0.0f};
};

// The local pose of one descendant over the loop. Content writes each key as [time, x, y, z]:
// a local position, or local Euler degrees for rotation. A channel without keys is left alone.
struct AnimationTrack {
    std::string path;  // as Object::FindChild resolves it from the animator's object
    std::vector<PoseKey> position;
    std::vector<PoseKey> rotation;
};

// Plays looping keyframed local poses of child objects: every frame while enabled it writes the
// pose of each track at the current time, interpolated between keys (linear positions, spherical
// rotations). After the last key a channel blends back to its first key by the end of the loop.
// Switched off it stops at once and leaves every pose as it is; switched on again it goes on from
// where it stopped. Kinematic bodies on the animated objects follow the written poses. Tracks are
// bound to their objects at the first frame; a missing path is one warning and that track idles.
class Animator : public Component {
public:
    std::vector<AnimationTrack> tracks;
    // Loop length in seconds; zero or less takes the last key time of all channels.
    float length = 0.0f;
    float speed = 1.0f;
    // Seconds into the loop at the start (so that equal figures do not move in step).
    float offset = 0.0f;

    static void Fields(FieldTable<Animator>& t) {
        t.Field("tracks", &Animator::tracks).Field("length", &Animator::length).Field("speed", &Animator::speed)
            .Field("offset", &Animator::offset);
    }

    void Start() override;
    void Update() override;

    void SetEnabled(bool on) { enabled = on; }
    float Time() const { return time_; }
    float LoopLength() const;
    // Writes every track's pose at loop time t; Update does this with the running time.
    void Sample(float t);

private:
    struct Bound {
        size_t track;
        Ref<Object> target;
    };
    void Bind();
    std::vector<Bound> bound_;
    bool bound_once_ = false;
    float time_ = 0.0f;
};

template <>
struct FieldCodec<PoseKey> {
    static bool Read(PoseKey& v, const Json& j, FieldContext&) {
        if (!j.is_array() || j.size() != 4) return false;
        for (const Json& n : j)
            if (!n.is_number()) return false;
        v.time = j[0].get<float>();
        v.value = {j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
        return true;
    }
};

template <>
struct FieldCodec<AnimationTrack> {
    static bool Read(AnimationTrack& v, const Json& j, FieldContext& ctx) {
        if (!j.is_object() || !j.contains("path") || !j["path"].is_string()) return false;
        v.path = j["path"].get<std::string>();
        if (j.contains("position") && !FieldCodec<std::vector<PoseKey>>::Read(v.position, j["position"], ctx)) return false;
        if (j.contains("rotation") && !FieldCodec<std::vector<PoseKey>>::Read(v.rotation, j["rotation"], ctx)) return false;
        return true;
    }
};

}  // namespace gr
