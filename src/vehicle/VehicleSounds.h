#pragma once
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class Construction;
class SoundSource;

// The sounds of the driving machine: a motor loop whose pitch follows the vehicle's speed while a
// wheel is driven, a fan whir while a fan pushes, a knock for every contact that begins with an
// impulse above `quietImpulse` (louder the harder it hits, full at `loudImpulse`) and a crack
// when a part breaks off, in place of that frame's knock. Contacts and breaks arrive during the physics steps; the loudest of a
// frame plays in the next Update, so one crash of many blocks is one sound, not a burst.
class VehicleSounds : public Component {
public:
    static constexpr float kIdleRate = 0.8f;     // motor pitch at a standstill
    static constexpr float kRatePerSpeed = 0.06f;  // per m/s
    static constexpr float kMaxRate = 2.0f;
    static constexpr float kImpactGap = 0.08f;   // s between two knocks

    // The loops play at their sources' own volumes.
    Ref<SoundSource> motorSource;
    Ref<SoundSource> fanSource;
    Ref<SoundSource> effectSource;  // knocks and cracks, as one-shots
    std::string motor = "motor";
    std::string fan = "fan";
    std::string impact = "impact";
    std::string crack = "crack";
    // With the music at 0.3 and the loops at about 0.1 together, a knock or a crack at 0.44
    // (peak 0.8 × 0.55) keeps the mix under the limiter's knee.
    float impactVolume = 0.55f;
    float crackVolume = 0.55f;
    float quietImpulse = 1.5f;
    float loudImpulse = 40.0f;

    static void Fields(FieldTable<VehicleSounds>& t) {
        t.Field("motorSource", &VehicleSounds::motorSource).Field("fanSource", &VehicleSounds::fanSource)
            .Field("effectSource", &VehicleSounds::effectSource).Field("motor", &VehicleSounds::motor)
            .Field("fan", &VehicleSounds::fan).Field("impact", &VehicleSounds::impact)
            .Field("crack", &VehicleSounds::crack).Field("impactVolume", &VehicleSounds::impactVolume)
            .Field("crackVolume", &VehicleSounds::crackVolume).Field("quietImpulse", &VehicleSounds::quietImpulse)
            .Field("loudImpulse", &VehicleSounds::loudImpulse);
    }

    void Start() override;
    void Update() override;

    // 0 below quietImpulse, 1 from loudImpulse on, linear between.
    float ImpactLoudness(float impulse) const;
    // The motor's playback rate at this speed (m/s).
    static float MotorRate(float speed);

private:
    void OnImpact(float impulse, glm::vec3 where);
    void OnBroken(glm::vec3 where);
    // Starts or stops the source's loop; a paused frame (time scale 0) stops it.
    static void Hold(SoundSource* source, const std::string& clip, bool on);
    void PlayPending();

    float pendingImpulse_ = 0.0f;
    bool pendingCrack_ = false;
    float lastImpactTime_ = -1.0f;
};

}  // namespace gr
