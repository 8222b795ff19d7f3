/*
 * Plays keyframe tracks on a small figure and checks the poses they give its children. The fixture
 * registers the component, builds the figure from its template and keeps pointers to the arm and
 * the animator; each test then advances the scene in quarter-second frames and reads the arm's
 * local transform. Further tests switch the animator off and on, and load templates with a missing
 * child or malformed keys while the log is captured.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/Animator.h"

using namespace gr;

namespace {

// An arm that rises and swings in the first second of a two-second loop, then blends back; a head
// that only bobs. The torso is not animated.
const char* kFigure = R"({"name":"Figure","components":[{"type":"Animator","length":2.0,"tracks":[
    {"path":"Torso/Arm","position":[[0, 0,0,0],[1, 0,1,0]],"rotation":[[1, 0,0,90],[0, 0,0,0]]},
    {"path":"Torso/Head","position":[[0.5, 0,2,0]]}]}],
  "children":[{"name":"Torso","position":[0,1,0],"children":[{"name":"Arm","position":[5,5,5]},{"name":"Head"}]}]})";

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Register<Animator>("Animator");
        lib.Add("track/Figure", Json::parse(kFigure));
        figure = scene.Instantiate(*lib.Get("track/Figure"));
        arm = figure->FindChild("Torso/Arm");
        animator = figure->GetComponent<Animator>();
    }
    // A quarter second is exact in binary floating point, so the summed time hits the key times
    // without rounding drift.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) scene.Frame(dt);
    }
    float ArmY() const { return arm->GetTransform().localPosition.y; }
    // This is only the size of the turn and says nothing about its axis, so the interpolation test
    // checks the direction separately.
    float ArmAngle() const { return glm::degrees(glm::angle(arm->GetTransform().localRotation)); }

    TemplateLibrary lib{"/nonexistent"};
    Scene scene{&lib};
    Object* figure = nullptr;
    Object* arm = nullptr;
    Animator* animator = nullptr;
};

// The arm starts at (5,5,5) in the template, while its keys begin at the origin, so matching
// values show that the track replaces the position and does not add to it.
TEST_F(AnimatorTest, PosesInterpolateBetweenKeysAndLoop) {
    ASSERT_NE(animator, nullptr);
    EXPECT_FLOAT_EQ(animator->LoopLength(), 2.0f);
    struct Step {
        float time;  // after this many seconds
        float y;
        float angle;
    };
    // The arm's rotation keys are written out of order on purpose; past the last key (1 s) each
    // channel blends back to its first key by the loop end (2 s).
    const Step steps[] = {{0.25f, 0.25f, 22.5f}, {0.5f, 0.5f, 45.0f}, {1.0f, 1.0f, 90.0f}, {1.5f, 0.5f, 45.0f},
                          {2.25f, 0.25f, 22.5f}, {3.0f, 1.0f, 90.0f}};
    float now = 0.0f;
    for (const Step& s : steps) {
        // Step times count from the start, so only the difference is played: from 2.25 to 3.0 is
        // three frames. Adding 0.5 rounds to the nearest whole number before the cast cuts off the
        // fraction.
        Frames(int((s.time - now) / 0.25f + 0.5f));
        now = s.time;
        SCOPED_TRACE(s.time);
        EXPECT_NEAR(ArmY(), s.y, 1e-4f);
        EXPECT_NEAR(ArmAngle(), s.angle, 0.01f);
        // Turning the x axis by the angle about z must give (cos a, sin a, 0), for example (0.71,
        // 0.71, 0) at 45 degrees. A turn of the right size about another axis would fail here.
        const glm::vec3 side = arm->GetTransform().localRotation * glm::vec3(1, 0, 0);
        const float a = glm::radians(s.angle);
        EXPECT_NEAR(glm::distance(side, glm::vec3(std::cos(a), std::sin(a), 0)), 0.0f, 1e-4f) << "turns about z";
    }
    // A single key holds; the torso has no track and keeps its pose.
    EXPECT_EQ(figure->FindChild("Torso/Head")->GetTransform().localPosition, glm::vec3(0, 2, 0));
    EXPECT_EQ(figure->FindChild("Torso")->GetTransform().localPosition, glm::vec3(0, 1, 0));
}

// Covers handing a limb over to other code and back: while off, the animator must not overwrite
// what others write to it.
TEST_F(AnimatorTest, SwitchedOffStopsAtOnceAndLeavesThePoses) {
    Frames(2);  // 0.5 s in
    animator->SetEnabled(false);
    const glm::vec3 p = arm->GetTransform().localPosition;
    const glm::quat r = arm->GetTransform().localRotation;
    // Only x is changed, so the check below can tell a foreign write that survived from a pose
    // written again by the animator.
    arm->GetTransform().localPosition.x = 3.0f;  // physics or game code moving the limb afterwards
    Frames(6);
    EXPECT_EQ(arm->GetTransform().localPosition, glm::vec3(3.0f, p.y, p.z)) << "nothing written while off";
    EXPECT_EQ(arm->GetTransform().localRotation, r);

    animator->SetEnabled(true);
    Frames(1);
    // The clock stands still while off: 0.5 s plus one frame is 0.75. Had the 1.5 s in between
    // counted, the loop would be at 2.25 s and y at 0.25.
    EXPECT_NEAR(ArmY(), 0.75f, 1e-4f) << "goes on from where it stopped";
    // The position track writes the whole vector, so the x set from outside is gone after one
    // frame.
    EXPECT_NEAR(arm->GetTransform().localPosition.x, 0.0f, 1e-6f);
}

// One track names a child that does not exist. It must be skipped without stopping the track after
// it.
TEST_F(AnimatorTest, MissingChildWarnsOnceAndTheOtherTracksPlay) {
    lib.Add("track/Broken", Json::parse(R"({"name":"Broken","components":[{"type":"Animator","tracks":[
        {"path":"Nope","position":[[0, 0,0,0],[1, 0,1,0]]},{"path":"Here","position":[[0, 0,0,0],[1, 0,1,0]]}]}],
        "children":[{"name":"Here"}]})"));
    // Capturing begins before the figure is built, so a warning given during construction is
    // counted as well as one from the frames.
    ScopedLogCapture log;
    Object* broken = scene.Instantiate(*lib.Get("track/Broken"));
    Frames(2);
    // Two frames have run, so a single entry also shows that the warning is not repeated in each
    // frame.
    EXPECT_EQ(log.Sink().Problems().size(), 1u);
    EXPECT_TRUE(log.Contains("no child Nope"));
    EXPECT_NEAR(broken->FindChild("Here")->GetTransform().localPosition.y, 0.5f, 1e-4f);
}

// The three inputs are a position key with three numbers where time and x, y, z make four, a track
// without a path, and text in place of a number.
TEST_F(AnimatorTest, BadKeysInContentAreRefused) {
    for (const char* tracks : {R"([{"path":"A","position":[[0,1,2]]}])", R"([{"position":[[0,1,2,3]]}])",
                               R"([{"path":"A","rotation":[[0,"x",0,0]]}])"}) {
        SCOPED_TRACE(tracks);
        // A new capture for each input makes each one produce its own message; an earlier one
        // cannot satisfy the check.
        ScopedLogCapture log;
        lib.Add("track/Bad", Json::parse(std::string(R"({"name":"Bad","components":[{"type":"Animator","tracks":)") +
                                         tracks + "}]}"));
        scene.Instantiate(*lib.Get("track/Bad"));
        EXPECT_TRUE(log.Contains("bad value for Animator.tracks"));
    }
}

}  // namespace
