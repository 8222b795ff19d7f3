#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/audio/ClipSynth.h"
#include "engine/audio/SoundSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "vehicle/Body.h"
#include "vehicle/VehicleFixture.h"
#include "vehicle/VehicleSounds.h"

using namespace gr;

namespace {

// Stands in for a sound device: the test mixes every frame's worth of samples itself, so the
// output of the whole run can be measured.
class MixingBackend : public NullAudioBackend {
public:
    bool HasDevice() const override { return true; }
};

// The device must outlive the scene, whose sound sources stop their voices on it while they are
// destroyed; a base constructed before the fixture's scene is destroyed after it (a member of the
// test class would go first).
struct MixingDeviceHolder {
    MixingBackend device;
};

class VehicleSoundsTest : private MixingDeviceHolder, public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        for (const char* name : {"motor", "fan", "impact", "crack", "music_1"}) {
            auto clip = ClipSynth::FromFile(std::string(GR_CONTENT_DIR) + "/audio/" + name + ".json");
            ASSERT_TRUE(clip) << name;
            clips.Add(std::move(*clip));
        }
        scene.Provide<AudioBackend>(&device);
        LoadEmptyGame();
    }

    // One frame of the game, then that frame's samples through the mixer.
    void Frame() {
        RunFrames(1);
        ++frame_;
        samples_.resize(std::size_t(kFrameTime * 48000.0f + 0.5f));
        device.Mixer().Mix(samples_.data(), samples_.size() / std::size_t(device.Mixer().Channels()));
        float framePeak = 0.0f;
        for (float s : samples_) framePeak = std::max(framePeak, std::fabs(s));
        peak = std::max(peak, framePeak);
        for (std::size_t i = seen_; i < device.Played().size(); ++i) {
            const PlayRecord& r = device.Played()[i];
            firstPlay.emplace(r.clip, frame_);
            plays[r.clip].push_back({frame_, r.volume});
        }
        seen_ = device.Played().size();
    }
    void Seconds(float s) {
        for (int i = 0; i < int(s / kFrameTime + 0.5f); ++i) Frame();
    }
    int FirstPlay(const std::string& clip) const {
        auto it = firstPlay.find(clip);
        return it == firstPlay.end() ? -1 : it->second;
    }

    // A heavy box dropped onto the block from `height` above it.
    void Drop(const Body& block, float height) {
        Object* box = scene.CreateObject("Box");
        box->GetTransform().SetPosition(block.Position() + glm::vec3(0, 1.0f + height, 0));
        auto* rb = box->AddComponent<RigidBody>();
        rb->SetMass(8.0f);
        box->AddComponent<Collider>()->size = glm::vec3(0.9f);
        box->GetComponent<Collider>()->CreateOn(rb);
    }

    struct Play {
        int frame;
        float volume;
    };
    using MixingDeviceHolder::device;
    std::map<std::string, int> firstPlay;
    std::map<std::string, std::vector<Play>> plays;
    float peak = 0.0f;

private:
    int frame_ = 0;
    std::size_t seen_ = 0;
    std::vector<float> samples_;
};

// One driving run, recorded from the backend's play requests and mixed to samples: the motor
// and the fan start when the drive is held and stop when it is let go, the motor rises with the
// speed, a box set down on a strong block knocks softly and one dropped on it knocks loudly, a
// box dropped on a weak block cracks it off in the frame it breaks, and the mixed output never
// reaches the limiter's knee.
TEST_F(VehicleSoundsTest, ADrivingRunSoundsAtTheMomentsThingsHappen) {
    const auto parts = PlaceAll({{"Body_0", 4, 1}, {"Body_0", 5, 1}, {"Body_0", 6, 1}, {"Wheel_0", 4, 0},
                                 {"Wheel_0", 6, 0}, {"Fan_0", 3, 1}});
    auto* strong = dynamic_cast<Body*>(parts[0]);
    auto* middle = dynamic_cast<Body*>(parts[1]);
    auto* weak = dynamic_cast<Body*>(parts[2]);
    strong->strength = middle->strength = 5.0f;
    weak->strength = 0.0f;
    // Only the contact rule takes a block off here.
    Start();
    for (BodyPart* p : parts)
        for (FixedJoint* j : p->GetObject().GetComponents<FixedJoint>()) j->SetBreakForce(0.0f);
    Seconds(1.0f);  // settled on its wheels, nothing driven
    EXPECT_EQ(FirstPlay("motor"), -1);
    EXPECT_EQ(FirstPlay("fan"), -1);

    auto* sounds = Vehicle().GetObject().GetComponent<VehicleSounds>();
    ASSERT_NE(sounds, nullptr);
    SoundSource* motor = sounds->motorSource.Get();
    ASSERT_NE(motor, nullptr);
    const int held = 60;
    HoldDrive(true);
    Frame();
    const float startRate = motor->Source().Rate();
    Seconds(2.0f);
    EXPECT_GE(FirstPlay("motor"), held + 1);
    EXPECT_LE(FirstPlay("motor"), held + 2);
    EXPECT_GE(FirstPlay("fan"), held + 1);
    EXPECT_LE(FirstPlay("fan"), held + 2);
    EXPECT_TRUE(motor->IsPlaying());
    EXPECT_GT(Vehicle().speed, 1.0f);
    EXPECT_GT(motor->Source().Rate(), startRate + 0.05f);
    EXPECT_FLOAT_EQ(motor->Source().Rate(), VehicleSounds::MotorRate(Vehicle().speed));

    HoldDrive(false);
    Seconds(1.5f);  // let go, rolling out
    EXPECT_FALSE(motor->IsPlaying());
    EXPECT_FALSE(sounds->fanSource->IsPlaying());
    EXPECT_EQ(plays["motor"].size(), 1u);  // one loop for the whole hold, not one a frame
    EXPECT_EQ(plays["crack"].size(), 0u);

    const std::size_t knocksBefore = plays["impact"].size();
    Drop(*strong, 0.05f);
    Seconds(1.0f);
    ASSERT_GT(plays["impact"].size(), knocksBefore);
    const float soft = plays["impact"].back().volume;
    EXPECT_FALSE(strong->isDetuched);
    const std::size_t knocksSoft = plays["impact"].size();
    Drop(*middle, 3.0f);
    Seconds(1.5f);
    ASSERT_GT(plays["impact"].size(), knocksSoft);
    EXPECT_GT(plays["impact"][knocksSoft].volume, 2.0f * soft);
    EXPECT_FALSE(middle->isDetuched);
    EXPECT_EQ(plays["crack"].size(), 0u);

    Drop(*weak, 4.0f);
    int brokeAt = -1;
    for (int i = 0; i < 90 && brokeAt < 0; ++i) {
        Frame();
        if (weak->isDetuched) brokeAt = FirstPlay("crack");
    }
    ASSERT_TRUE(weak->isDetuched);
    ASSERT_EQ(plays["crack"].size(), 1u);
    // The hit is handled in the physics step, the crack plays in the Update of the same frame.
    EXPECT_GE(brokeAt, 0);
    Seconds(1.0f);
    EXPECT_EQ(plays["crack"].size(), 1u);  // the loose block knocking about cracks nothing more

    std::printf("peak of the mixed run: %.3f\n", peak);
    RecordProperty("mixedPeak", std::to_string(peak));
    EXPECT_GT(peak, 0.05f);
    EXPECT_LT(peak, 0.8f);
}

TEST(VehicleSoundsLevels, KnocksGrowWithTheImpulseBetweenQuietAndLoud) {
    VehicleSounds sounds;
    sounds.quietImpulse = 1.0f;
    sounds.loudImpulse = 11.0f;
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {6.0f, 0.5f}, {11.0f, 1.0f}, {500.0f, 1.0f}};
    for (auto [impulse, loudness] : cases) EXPECT_FLOAT_EQ(sounds.ImpactLoudness(impulse), loudness) << impulse;
    EXPECT_FLOAT_EQ(VehicleSounds::MotorRate(0.0f), VehicleSounds::kIdleRate);
    EXPECT_FLOAT_EQ(VehicleSounds::MotorRate(1000.0f), VehicleSounds::kMaxRate);
}

}  // namespace
