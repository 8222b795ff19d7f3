#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ParticleSystem.h"
#include "vehicle/Body.h"
#include "vehicle/Timer.h"
#include "vehicle/VehicleFixture.h"
#include "vehicle/Wheel.h"

using namespace gr;

namespace {

class DriveTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        LoadEmptyGame();
    }
};

TEST_F(DriveTest, AnyHeldInputDrivesAndReleasingStopsInTheNextFrame) {
    const auto parts = PlaceAll(StartingVehicle());
    auto* wheel = dynamic_cast<Wheel*>(parts[2]);
    // Held before the start, nothing is driven.
    HoldDrive(true);
    RunFrames(2);
    EXPECT_FALSE(wheel->isSpin);
    HoldDrive(false);
    Start();
    struct Case {
        const char* what;
        std::function<void(bool)> hold;
    };
    const Case cases[] = {
        {"W", [this](bool on) { input.InjectKey(Key::W, on); }},
        {"space", [this](bool on) { input.InjectKey(Key::Space, on); }},
        {"pointer anywhere", [this](bool on) {
             if (on) input.InjectPointerDown({1700.0f, 950.0f});  // over the control buttons
             else input.InjectPointerUp();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFrames(1);
        EXPECT_FALSE(wheel->isSpin);
        c.hold(true);
        RunFrames(1);
        EXPECT_TRUE(wheel->isSpin);
        c.hold(false);
        RunFrames(1);
        EXPECT_FALSE(wheel->isSpin);
    }
}

// On a touch screen any finger held drives: the drive goes on when the first finger lifts while
// another is down, and a tap with another finger on the reverse button reverses.
TEST_F(DriveTest, AnyFingerDrivesAndAnotherFingerTapsTheReverseButton) {
    // A level past the tutorial, whose panels would cover the screen.
    store.SetInt("CurLevel", 5);
    LoadEmptyGame();
    const auto parts = PlaceAll(StartingVehicle());
    auto* wheel = dynamic_cast<Wheel*>(parts[2]);
    Start();
    RunFrames(1);
    Transform& buttons = Vehicle().controllItemsParent->GetTransform();
    ASSERT_EQ(buttons.ChildCount(), 2u);
    const auto reverseRect = ui->ScreenRectOf(buttons.GetChild(1)->GetObject());
    ASSERT_TRUE(reverseRect.has_value());
    const glm::vec2 onReverse = reverseRect->Center();
    const glm::vec2 first(700.0f, 600.0f), second(1200.0f, 600.0f);
    ASSERT_EQ(ui->HitTest(first), nullptr);
    ASSERT_EQ(ui->HitTest(second), nullptr);
    const glm::vec3 forward = wheel->torqueDirection;

    input.InjectTouch(1, TouchPhase::Down, first);
    RunFrames(1);
    EXPECT_TRUE(wheel->isSpin);
    input.InjectTouch(2, TouchPhase::Down, second);
    RunFrames(1);
    input.InjectTouch(1, TouchPhase::Up, first);
    RunFrames(2);
    EXPECT_TRUE(wheel->isSpin);
    input.InjectTouch(3, TouchPhase::Down, onReverse);
    input.InjectTouch(3, TouchPhase::Up, onReverse);
    RunFrames(2);
    EXPECT_EQ(wheel->torqueDirection, -forward);
    EXPECT_TRUE(wheel->isSpin);
    input.InjectTouch(2, TouchPhase::Up, second);
    RunFrames(1);
    EXPECT_FALSE(wheel->isSpin);
}

// Blocks are put where each case says; the reference point follows the foremost block and the
// blocks within 10 of it.
TEST_F(DriveTest, TheReferencePointIsTheCentreOfTheBlocksAroundTheForemostOne) {
    struct Case {
        const char* what;
        std::vector<glm::vec3> blocks;
        glm::vec3 before;  // the reference point of the previous frame
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"two blocks", {{2, 1, 0}, {4, 3, 0}}, {}, {3, 2, 0}},
        {"a block left far behind", {{-20, 1, 0}, {30, 1, 0}, {32, 3, 0}}, {}, {31, 2, 0}},
        {"nothing right of the origin, one block near it", {{-2, 1, 0}, {-30, 1, 0}}, {}, {-2, 1, 0}},
        {"nothing within 10 of the origin keeps the last point", {{-20, 1, 0}}, {7, 7, 0}, {7, 7, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearGrid();
        std::vector<BodyPart*> blocks;
        for (size_t i = 0; i < c.blocks.size(); ++i) blocks.push_back(Place("Body_0", int(i), 4));
        // A wheel never counts, however far ahead it is.
        Place("Wheel_0", 9, 0)->SetPosition({100, 1, 0});
        for (size_t i = 0; i < c.blocks.size(); ++i) blocks[i]->SetPosition(c.blocks[i]);
        Vehicle().position = c.before;
        RunFrames(1);
        EXPECT_NEAR(glm::distance(Vehicle().GetConstructionPosition(), c.expected), 0.0f, 1e-4f);
    }
}

TEST_F(DriveTest, OnATieTheBlockListedFirstLeads) {
    const auto parts = PlaceAll({{"Body_0", 0, 4}, {"Body_0", 1, 4}, {"Body_0", 2, 4}});
    parts[0]->SetPosition({5, 0, 0});
    parts[1]->SetPosition({5, 8, 0});
    parts[2]->SetPosition({-3, 0, 0});  // within 10 of the first, not of the second
    RunFrames(1);
    EXPECT_NEAR(glm::distance(Vehicle().position, glm::vec3(7.0f / 3.0f, 8.0f / 3.0f, 0)), 0.0f, 1e-4f);
}

TEST_F(DriveTest, TheSpeedEffectRunsOnlyWhileTheReferencePointMovesFasterThan15) {
    Place("Body_0", 4, 1);
    ParticleSystem* effect = Vehicle().speedEffect.Get();
    ASSERT_NE(effect, nullptr);
    // The first frame measures from the origin: two metres in one frame is fast. The travel is
    // divided by the simulated time of the frame's steps, or by the frame time without a step.
    Vehicle().oldPosition = glm::vec3(0.0f);
    RunFrames(1);
    const Time& time = scene.GetTime();
    const float span = time.fixedStepsThisFrame > 0 ? float(time.fixedStepsThisFrame) * time.fixedDeltaTime : kFrameTime;
    EXPECT_NEAR(Vehicle().speed, glm::length(Vehicle().position) / span, 0.5f);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(effect->GetTransform().Position(), Vehicle().position);
    // Standing still reads 0 from the next frame with a physics step on.
    RunFrames(2);
    EXPECT_FLOAT_EQ(Vehicle().speed, 0.0f);
    EXPECT_FALSE(effect->IsPlaying());
    // A paused frame measures nothing and shows no effect.
    Vehicle().GetParts()[0]->SetPosition({30, 2, 0});
    scene.GetTime().timeScale = 0.0f;
    RunFrames(1);
    EXPECT_FALSE(effect->IsPlaying());
}

// Moves one part along x at a constant speed, once per physics step, as the drive would.
class StepPusher : public Component {
public:
    Ref<BodyPart> part;
    float speed = 5.0f;
    void FixedUpdate() override {
        if (!part) return;
        glm::vec3 p = part->GetTransform().Position();
        p.x += speed * GetScene().GetTime().fixedDeltaTime;
        part->SetPosition(p);
    }
};

// 60 frames a second over 50 steps: the frame without a step keeps the reading instead of 0.
TEST_F(DriveTest, AConstantSpeedReadsTheSameOnEveryFrame) {
    BodyPart* block = Place("Body_0", 4, 1);
    scene.CreateObject("Pusher", nullptr)->AddComponent<StepPusher>()->part = Ref<BodyPart>(block);
    RunFrames(5);
    for (int i = 0; i < 60; ++i) {
        RunFrames(1);
        EXPECT_NEAR(Vehicle().speed, 5.0f, 1e-2f) << "frame " << i;
    }
}

TEST_F(DriveTest, EveryRemovalThatLeavesNoBlockRaisesTheCrashAndTheDefeatComesOnce) {
    const auto parts = PlaceAll(StartingVehicle());
    int crashes = 0, defeats = 0;
    Vehicle().onConstructionCrashed.Subscribe([&] { ++crashes; });
    GameManager::Instance->onDefeat.Subscribe([&] { ++defeats; });
    Vehicle().RemovePart(parts[0]);
    EXPECT_EQ(crashes, 0);
    Vehicle().RemovePart(parts[1]);
    EXPECT_EQ(crashes, 1);
    EXPECT_TRUE(Vehicle().CheckIsCrash());  // two wheels do not keep it alive
    Vehicle().RemovePart(parts[2]);
    Vehicle().RemovePart(parts[2]);  // no longer listed: the test still runs
    EXPECT_EQ(crashes, 3);
    EXPECT_EQ(defeats, 1);
    EXPECT_EQ(Vehicle().GetParts(), (std::vector<BodyPart*>{parts[3]}));
}

TEST_F(DriveTest, APartTheWorldDestroysLeavesTheVehicle) {
    const auto parts = PlaceAll({{"Body_0", 4, 1}});
    Start();
    int defeats = 0;
    GameManager::Instance->onDefeat.Subscribe([&] { ++defeats; });
    // Below the kill plane: the physics removes the block and its object.
    parts[0]->GetTransform().SetPosition({0, World().KillPlaneY() - 5.0f, 0});
    RunFrames(3);
    EXPECT_TRUE(Vehicle().GetParts().empty());
    EXPECT_EQ(defeats, 1);
}

// The vehicle knows each listed part's kind without looking it up every frame; what it knows
// must follow the list when parts are swapped in place, removed or destroyed by the world.
TEST_F(DriveTest, CountsAndDrivesOnlyThePartsListedNow) {
    const auto parts = PlaceAll(StartingVehicle());
    auto* leftWheel = dynamic_cast<Wheel*>(parts[2]);
    auto* rightWheel = dynamic_cast<Wheel*>(parts[3]);
    EXPECT_EQ(Vehicle().BlockCount(), 2);
    // Same length, other parts: the two wheels in the blocks' places.
    Vehicle().constructionParts = {Ref<BodyPart>(leftWheel), Ref<BodyPart>(rightWheel)};
    EXPECT_EQ(Vehicle().BlockCount(), 0);
    Vehicle().constructionParts = {parts[0], parts[1], parts[2], parts[3]};
    EXPECT_EQ(Vehicle().BlockCount(), 2);

    Start();
    HoldDrive(true);
    RunFrames(2);
    ASSERT_TRUE(leftWheel->isSpin && rightWheel->isSpin);
    HoldDrive(false);
    RunFrames(1);
    Vehicle().RemovePart(leftWheel);
    EXPECT_EQ(Vehicle().BlockCount(), 2);
    HoldDrive(true);
    RunFrames(1);
    EXPECT_FALSE(leftWheel->isSpin) << "a removed wheel is not driven";
    EXPECT_TRUE(rightWheel->isSpin);
    // A block destroyed while listed: the count drops with it, at once and after the vehicle
    // forgets the destroyed part.
    const Ref<BodyPart> gone(parts[0]);
    scene.DestroyImmediate(&parts[0]->GetObject());
    ASSERT_FALSE(gone);
    EXPECT_EQ(Vehicle().BlockCount(), 1);
    RunFrames(1);
    EXPECT_EQ(Vehicle().BlockCount(), 1);
    EXPECT_EQ(Vehicle().Kinds().size(), Vehicle().constructionParts.size());
}

TEST_F(DriveTest, DetachingCutsThePartsOwnJointsAndTheJointsToIt) {
    const auto parts = PlaceAll({{"Body_0", 3, 1}, {"Body_0", 4, 1}, {"Body_0", 5, 1}});
    auto* middle = dynamic_cast<Body*>(parts[1]);
    auto* left = dynamic_cast<Body*>(parts[0]);
    auto* right = dynamic_cast<Body*>(parts[2]);
    middle->Connect(std::vector<BodyPart*>{left, right});
    left->Connect(middle);
    ASSERT_EQ(JoinedTo(*middle).size(), 2u);
    ASSERT_EQ(WorldJointsOf(*middle), 3);
    Vehicle().DetuchPart(middle);
    // Gone from the physics at once, the components at the end of the frame.
    EXPECT_EQ(WorldJointsOf(*middle), 0);
    RunFrames(1);
    EXPECT_TRUE(JoinedTo(*middle).empty());
    EXPECT_TRUE(JoinedTo(*left).empty());
}

TEST_F(DriveTest, VictorySwitchesEveryPartOff) {
    const auto parts = PlaceAll(StartingVehicle());
    Start();
    for (size_t i = 2; i < 4; ++i) EXPECT_FALSE(parts[i]->IsDeactivated());
    GameManager::Instance->Victory();
    for (BodyPart* p : parts) EXPECT_TRUE(p->IsDeactivated());
}

TEST_F(DriveTest, TheTimerCountsDownOnceStartedAndFiresOnce) {
    struct Case {
        const char* what;
        float time;
        bool reload;
        int framesToFire;  // frames after StartTimer until onTimeOver; -1: never within 30
    };
    // Frames of 1/60 s: 0.04 s is used up in three frames and fires in the fourth.
    const Case cases[] = {{"started without a reload", 0.04f, false, 1}, {"reloaded", 0.04f, true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* timer = MakeComponent<Timer>("Timer");
        timer->time = c.time;
        int fired = 0;
        timer->onTimeOver.Subscribe([&] { ++fired; });
        RunFrames(3);
        EXPECT_EQ(fired, 0);  // idle until started
        if (c.reload) timer->ReloadTImer();
        timer->StartTimer();
        int frames = 0;
        while (!fired && frames < 30) {
            RunFrames(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToFire);
        timer->ReloadTImer();
        RunFrames(30);
        EXPECT_EQ(fired, 1);
        EXPECT_TRUE(timer->isOver);
    }
}

}  // namespace
