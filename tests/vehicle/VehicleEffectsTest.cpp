#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "game/Effects.h"
#include "vehicle/Body.h"
#include "vehicle/CameraController.h"
#include "vehicle/VehicleEffects.h"
#include "vehicle/VehicleFixture.h"

using namespace gr;

namespace {

class VehicleEffectsTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        LoadEmptyGame();
        effects = Vehicle().GetObject().GetComponent<VehicleEffects>();
        ASSERT_NE(effects, nullptr);
        camera = effects->cameraController.Get();
        ASSERT_NE(camera, nullptr);
    }
    VehicleEffects* effects = nullptr;
    CameraController* camera = nullptr;
};

// A part breaking off bursts debris where it was; a second hit on the loose block does not.
TEST_F(VehicleEffectsTest, ABlockBreakingOffBurstsDebrisWhereItWas) {
    const auto parts = PlaceAll(StartingVehicle());
    Start();
    ParticleSystem* debris = effects->debris.Get();
    ASSERT_NE(debris, nullptr);
    EXPECT_EQ(debris->preset, VehicleEffects::kDebrisPreset);
    EXPECT_EQ(debris->Emitter().Settings().burst, Effects::Debris().burst);  // the registered preset
    auto* block = dynamic_cast<Body*>(parts[1]);
    block->strength = 0.0f;
    block->TakeDamage(0.0f);
    EXPECT_EQ(debris->PlayCount(), 1);
    EXPECT_LT(glm::distance(debris->GetTransform().Position(), block->Position()), 1e-4f);
    RunFrames(1);
    EXPECT_GT(debris->Emitter().Particles().size(), 0u);
    block->TakeDamage(0.0f);
    EXPECT_EQ(debris->PlayCount(), 1);
}

// Only a hard contact while driving shakes the camera, and not when the setting is off. The
// shake fades out and leaves the camera on its path.
TEST_F(VehicleEffectsTest, HardImpactsWhileDrivingShakeTheCameraUnlessTurnedOff) {
    struct Case {
        const char* what;
        bool driving;
        int setting;  // -1: not in the store
        float impulse;
        bool shakes;
    };
    const Case cases[] = {
        {"hard hit while driving", true, -1, 60.0f, true},
        {"soft hit while driving", true, 1, 5.0f, false},
        {"setting off", true, 0, 60.0f, false},
        {"during the build", false, 1, 60.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setting >= 0) store.SetInt(VehicleEffects::kShakeKey, c.setting);
        PlaceAll(StartingVehicle());
        if (c.driving) Start();
        RunFrames(2);
        EXPECT_TRUE(store.HasKey(VehicleEffects::kShakeKey));
        Vehicle().ReportImpact(c.impulse, Vehicle().position);
        RunFrames(2);
        EXPECT_EQ(glm::length(camera->ShakeOffset()) > 1e-3f, c.shakes);
        RunSeconds(effects->shakeTime + 0.1f);
        EXPECT_FLOAT_EQ(glm::length(camera->ShakeOffset()), 0.0f);
        store.DeleteKey(VehicleEffects::kShakeKey);
        ReloadAndSettle();
        ClearGrid();
        effects = Vehicle().GetObject().GetComponent<VehicleEffects>();
        camera = effects->cameraController.Get();
    }
}

}  // namespace
