/*
 * Checks the two camera modes: the flat orthographic view for building and the perspective view
 * that follows the drive. Start switches the controller to ready mode, after which each fixed step
 * moves the camera towards the vehicle's position plus kOffset. ConstructMode ends the following
 * and puts the camera at its fixed place at once.
 */
#include <gtest/gtest.h>

#include "engine/render/CameraComponent.h"
#include "vehicle/CameraController.h"
#include "vehicle/VehicleFixture.h"

using namespace gr;

namespace {

class CameraTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        LoadEmptyGame();
        camera = scene.Find("MainCamera");
        ASSERT_NE(camera, nullptr);
        controller = scene.Find("Vehicle")->GetComponentInChildren<CameraController>();
        ASSERT_NE(controller, nullptr);
        // The controller sits below the vehicle but moves a separate camera object, so this makes
        // sure that CameraAt reads the camera it controls.
        ASSERT_EQ(controller->cam.Get(), camera->GetComponent<CameraComponent>());
    }

    glm::vec3 CameraAt() const { return camera->GetTransform().Position(); }

    Object* camera = nullptr;
    CameraController* controller = nullptr;
};

TEST_F(CameraTest, TheBuildPhaseLeavesTheCameraWhereTheSceneStandsIt) {
    const glm::vec3 start = CameraAt();
    PlaceAll(StartingVehicle());
    RunSeconds(0.5f);
    // Compared exactly: before the start not even a tiny follow step may happen.
    EXPECT_EQ(CameraAt(), start);
    EXPECT_TRUE(camera->GetComponent<CameraComponent>()->orthographic);
}

TEST_F(CameraTest, ReadyModeLooksFromBehindAboveAndLeftInPerspective) {
    PlaceAll(StartingVehicle());
    const glm::vec3 start = CameraAt();
    Start();
    EXPECT_TRUE(controller->isReady);
    EXPECT_EQ(controller->offset, CameraController::kOffset);
    EXPECT_FALSE(camera->GetComponent<CameraComponent>()->orthographic);
    EXPECT_EQ(CameraAt(), start);  // the steps bring it there, not the switch
    const glm::vec3 forward = camera->GetTransform().Forward();
    const glm::vec3 up = camera->GetTransform().Up();
    // The view is turned 30 degrees from +z towards +x and tilted 15 degrees down: x = cos 15 ·
    // sin 30 = 0.4830, y = -sin 15 = -0.2588, z = cos 15 · cos 30 = 0.8365.
    EXPECT_LT(glm::distance(forward, glm::vec3(0.4830f, -0.2588f, 0.8365f)), 1e-3f);
    EXPECT_LT(glm::distance(up, glm::vec3(0.1294f, 0.9659f, 0.2241f)), 1e-3f);
}

// Each physics step closes the fraction step × 10 of the distance to the followed point; with the
// reference point held still the camera settles there.
TEST_F(CameraTest, TheFollowClosesAFractionOfTheDistancePerStep) {
    PlaceAll(StartingVehicle());
    Start();
    const glm::vec3 before = CameraAt();
    Vehicle().position = {3, 2, 0};
    // Called directly instead of running the scene, so that the vehicle cannot overwrite the
    // position set above.
    controller->FixedUpdate();
    const float t = scene.GetTime().fixedDeltaTime * 10.0f;
    const glm::vec3 goal = glm::vec3(3, 2, 0) + CameraController::kOffset;
    EXPECT_LT(glm::distance(CameraAt(), before + (goal - before) * t), 1e-4f);
    EXPECT_EQ(controller->target, glm::vec3(3, 2, 0));
    // The remaining distance shrinks by the factor 1 - t per step. With a step of 0.02 s, t is
    // 0.2, and 0.8 to the power of 200 leaves practically nothing.
    for (int i = 0; i < 200; ++i) controller->FixedUpdate();
    EXPECT_LT(glm::distance(CameraAt(), goal), 1e-3f);
}

TEST_F(CameraTest, ItFollowsTheDrivingVehicleAndNotWhilePaused) {
    PlaceAll(StartingVehicle());
    Start();
    HoldDrive(true);
    RunSeconds(3.0f);
    const glm::vec3 goal = Vehicle().GetConstructionPosition() + CameraController::kOffset;
    // The camera trails a moving vehicle by up to about a tenth of its speed, roughly 1 unit at 10
    // units per second, so an exact match cannot be expected.
    EXPECT_LT(glm::distance(CameraAt(), goal), 2.0f);
    GameManager::Instance->Pause();
    const glm::vec3 paused = CameraAt();
    RunSeconds(1.0f);
    EXPECT_EQ(CameraAt(), paused);
}

TEST_F(CameraTest, ConstructModeGivesTheFlatFrontView) {
    // Ready mode is entered first, with no parts placed, so that ConstructMode has something to
    // undo.
    Start();
    controller->ConstructMode();
    EXPECT_FALSE(controller->isReady);
    EXPECT_EQ(CameraAt(), CameraController::kConstructPosition);
    EXPECT_LT(glm::distance(camera->GetTransform().Forward(), glm::vec3(0, 0, 1)), 1e-5f);
    EXPECT_TRUE(camera->GetComponent<CameraComponent>()->orthographic);
    // If the following were still active, these steps would pull the camera away.
    RunSeconds(0.2f);
    EXPECT_EQ(CameraAt(), CameraController::kConstructPosition);
}

}  // namespace
