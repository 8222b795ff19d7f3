#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"

namespace gr {
namespace {

// Moves its object along x at a constant speed, per physics step (as bodies and the follow camera
// move) or per frame (as a dragged part moves).
class Mover : public Component {
public:
    float speed = 5.0f;
    bool perStep = true;
    static void Fields(FieldTable<Mover>& t) { t.Field("speed", &Mover::speed).Field("perStep", &Mover::perStep); }
    void FixedUpdate() override {
        if (perStep) Move(GetScene().GetTime().fixedDeltaTime);
    }
    void Update() override {
        if (!perStep) Move(GetScene().GetTime().deltaTime);
    }

private:
    void Move(float dt) {
        glm::vec3 p = GetTransform().Position();
        p.x += speed * dt;
        GetTransform().SetPosition(p);
    }
};

class DrawPoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Register<Mover>("Mover");
        ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
        ComponentRegistry::Register<CameraComponent>("Camera");
        scene.Provide<RenderSystem>(&render);
        scene.Provide<Renderer>(&renderer);
        scene.AddSystem(&render);
        lib.Add("scenes/s", Json::parse(R"({"objects":[
            {"name":"Body","components":[{"type":"MeshRenderer"},{"type":"Mover"}]},
            {"name":"Dragged","position":[0,3,0],"components":[{"type":"MeshRenderer"},{"type":"Mover","perStep":false}]},
            {"name":"Cam","position":[0,0,-10],"components":[{"type":"Camera"},{"type":"Mover"}]},
            {"name":"Holder","children":[{"name":"Held","position":[0,6,0],"components":[{"type":"MeshRenderer"}]}]},
            {"name":"Other","position":[7,0,0]}]})"));
        scene.SetSceneList({"scenes/s"});
        ASSERT_TRUE(scene.LoadSceneNow(0));
    }
    // The drawn x of the mesh whose object stands at height y.
    float DrawnX(float y) const {
        for (const MeshDraw& d : render.LastFrame().meshes)
            if (std::abs(d.model[3].y - y) < 1e-4f) return d.model[3].x;
        ADD_FAILURE() << "no mesh drawn at y " << y;
        return 0.0f;
    }

    NullRenderer renderer;
    RenderSystem render{renderer};
    TemplateLibrary lib{"/nonexistent"};
    Scene scene{&lib};
};

// 60 frames a second over 50 steps a second: one frame in six has no step, yet every frame draws
// the body and the camera further on.
TEST_F(DrawPoseTest, BodiesAndCameraMoveOnEveryFrameBetweenSteps) {
    for (int i = 0; i < 10; ++i) scene.Frame(1.0f / 60.0f);
    float lastBody = DrawnX(0.0f), lastCam = render.LastFrame().camera.position.x;
    int framesWithoutStep = 0;
    for (int i = 0; i < 120; ++i) {
        const float before = scene.Find("/Body")->GetTransform().Position().x;
        scene.Frame(1.0f / 60.0f);
        if (scene.Find("/Body")->GetTransform().Position().x == before) ++framesWithoutStep;
        const float body = DrawnX(0.0f), cam = render.LastFrame().camera.position.x;
        EXPECT_GT(body, lastBody) << "frame " << i;
        EXPECT_GT(cam, lastCam) << "frame " << i;
        // Never ahead of the simulation, never more than one step behind it.
        const float simulated = scene.Find("/Body")->GetTransform().Position().x;
        EXPECT_LE(body, simulated + 1e-5f);
        EXPECT_GE(body, simulated - 5.0f * 0.02f - 1e-5f);
        lastBody = body;
        lastCam = cam;
    }
    EXPECT_GE(framesWithoutStep, 15);  // the case being smoothed really happened
}

// Frames that are not built record no poses; the poses from before are then stale, and the first
// frame built again draws everything where it is, smoothing again from the next whole step on.
TEST_F(DrawPoseTest, AfterFramesThatWereNotBuiltEverythingIsDrawnWhereItIs) {
    for (int i = 0; i < 10; ++i) scene.Frame(1.0f / 60.0f);
    Mover* mover = scene.Find("/Body")->GetComponent<Mover>();
    mover->speed = 0.0f;  // its last recorded step moved it; from now on it stands
    render.buildFrames = false;
    for (int i = 0; i < 10; ++i) scene.Frame(1.0f / 60.0f);
    render.buildFrames = true;
    scene.Frame(0.0f);
    EXPECT_FLOAT_EQ(DrawnX(0.0f), scene.Find("/Body")->GetTransform().Position().x);
    mover->speed = 5.0f;
    float last = DrawnX(0.0f);
    for (int i = 0; i < 12; ++i) {
        scene.Frame(1.0f / 60.0f);
        EXPECT_GE(DrawnX(0.0f), last) << "frame " << i;
        last = DrawnX(0.0f);
    }
    EXPECT_LT(last, scene.Find("/Body")->GetTransform().Position().x) << "smoothing again";
}

TEST_F(DrawPoseTest, ObjectsMovedOutsideTheStepsAreDrawnWhereTheyAre) {
    for (int i = 0; i < 30; ++i) {
        scene.Frame(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(DrawnX(3.0f), scene.Find("/Dragged")->GetTransform().Position().x);
    }
    // A body put somewhere by code between steps is drawn there at once, not slid there.
    scene.Find("/Body")->GetTransform().SetPosition({-40.0f, 0.0f, 0.0f});
    scene.GetTime().timeScale = 0.0f;
    scene.Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(DrawnX(0.0f), -40.0f);
}

// A mesh that stands still in its parent is drawn where it is after the parent is moved, or the
// mesh re-parented, between steps: the poses kept from the last step are not reused for it.
TEST_F(DrawPoseTest, AMeshWhoseParentsChangedBetweenStepsIsNotSlid) {
    for (int i = 0; i < 10; ++i) scene.Frame(1.0f / 60.0f);
    Object* holder = scene.Find("/Holder");
    ASSERT_NE(scene.Find("/Holder/Held"), nullptr);
    EXPECT_FLOAT_EQ(DrawnX(6.0f), 0.0f);
    holder->GetTransform().localPosition.x = -40.0f;
    for (int i = 0; i < 3; ++i) {
        scene.Frame(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(DrawnX(6.0f), -40.0f) << "frame " << i;
    }
    Object* held = scene.Find("/Holder/Held");
    held->GetTransform().SetParent(&scene.Find("/Other")->GetTransform(), false);
    for (int i = 0; i < 3; ++i) {
        scene.Frame(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(DrawnX(6.0f), 7.0f) << "frame " << i;
    }
}

// A still mesh's model is kept between frames; changing its own offset, or a parent's scale, shows
// on the next frame all the same.
TEST_F(DrawPoseTest, AStillMeshFollowsItsOffsetAndItsParentsScale) {
    for (int i = 0; i < 5; ++i) scene.Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(DrawnX(6.0f), 0.0f);
    scene.Find("/Holder/Held")->GetComponent<MeshRenderer>()->offset = {1.0f, 0.0f, 0.0f};
    scene.Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(DrawnX(6.0f), 1.0f);
    scene.Find("/Holder")->GetTransform().localScale = {2.0f, 1.0f, 1.0f};
    scene.Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(DrawnX(6.0f), 2.0f);
}

// Hidden meshes keep no poses; one shown again between steps is drawn where it stands, not slid
// from where it was last seen moving.
TEST_F(DrawPoseTest, AMeshShownAgainIsDrawnWhereItStands) {
    for (int i = 0; i < 10; ++i) scene.Frame(1.0f / 60.0f);
    Object* body = scene.Find("/Body");
    body->SetActive(false);
    for (int i = 0; i < 10; ++i) scene.Frame(1.0f / 60.0f);
    body->SetActive(true);
    scene.GetTime().timeScale = 0.0f;
    scene.Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(DrawnX(0.0f), body->GetTransform().Position().x);
}

// The smoothed model is the drawn pose times the inverse of the current one times the model, for
// a mesh turned, scaled and set off from its object as much as for one at its origin.
TEST(DrawPoseSmoothing, TheModelIsMovedFromTheCurrentPoseToTheDrawnOne) {
    const glm::vec3 before{1.0f, 2.0f, 3.0f}, after{2.0f, 2.5f, 2.0f};
    const glm::quat turnedBefore = glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 2, 3)));
    const glm::quat turnedAfter = glm::angleAxis(0.9f, glm::normalize(glm::vec3(1, 2, 3)));
    DrawPose pose;
    pose.BeginStep(before, turnedBefore);
    pose.EndStep(after, turnedAfter);
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), after) * glm::mat4_cast(turnedAfter) *
                            glm::translate(glm::mat4(1.0f), {0.5f, -1.0f, 0.25f}) *
                            glm::mat4_cast(glm::angleAxis(1.1f, glm::vec3(0, 1, 0))) *
                            glm::scale(glm::mat4(1.0f), {2.0f, 0.5f, -1.0f});
    for (const float alpha : {0.0f, 0.4f, 1.0f}) {
        SCOPED_TRACE(alpha);
        const glm::mat4 drawn = glm::translate(glm::mat4(1.0f), glm::mix(before, after, alpha)) *
                                glm::mat4_cast(glm::slerp(turnedBefore, turnedAfter, alpha));
        const glm::mat4 undo =
            glm::mat4_cast(glm::conjugate(turnedAfter)) * glm::translate(glm::mat4(1.0f), -after);
        const glm::mat4 expected = drawn * undo * model, got = pose.Smoothed(model, after, turnedAfter, alpha);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], expected[c][r], 1e-5f) << c << "," << r;
    }
    EXPECT_EQ(pose.Smoothed(model, before, turnedAfter, 0.5f), model) << "moved since the step: drawn where it is";
}

}  // namespace
}  // namespace gr
