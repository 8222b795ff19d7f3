/*
 * Plays the tutorial inside the loaded game scene and checks what it shows, blocks and stores at
 * its seven steps. Tests seed the store with a level, the steps already done and sometimes a saved
 * vehicle, load the scene, act through clicks, drags or raw pointer events, then read the UI, the
 * grid and the flag string. Character n of that string turns to 1 once step n is done, so
 * LoadLevel(2, {1, 2}) stands for 1100000 with step 3 open. Seeding comes before the load, because
 * the load is what turns stored data into a vehicle and an open step.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/lib/VehicleAutomation.h"
#include "build/Constructor.h"
#include "build/DropItem.h"
#include "engine/ui/Button.h"
#include "game/GameManager.h"
#include "tutorial/TutorialFixture.h"
#include "vehicle/Construction.h"
#include "vehicle/Fan.h"
#include "vehicle/Wheel.h"

using namespace gr;

namespace {

class TutorialTest : public TutorialFixture {};

// At 500 units a second and 60 frames a second this is about 8.33 units; the glide checks below
// count the pointer's way in these steps.
constexpr float kStep = Tutorial::kPointerSpeed / 60.0f;  // canvas units per frame

TEST_F(TutorialTest, TheAutomationStartIsATapOnStartForTheFirstStep) {
    LoadLevel(1);
    ASSERT_EQ(tutorial->CurrentStep(), 1);
    // The command is called straight from the command table, so the button is never pressed, yet
    // the tutorial must notice the start and close its step.
    const Json reply = VehicleAutomationCommands(scene, input).at("start")(Json::object());
    ASSERT_EQ(reply["ok"], true) << reply.dump();
    EXPECT_TRUE(Construction::Instance->isReady);
    EXPECT_FALSE(Shown(tutorial->pointer)) << "the first step completes as with a tap";
    EXPECT_FALSE(Shown(tutorial->blockPanel));
}

TEST_F(TutorialTest, LevelOneShieldsAllButStartAndShowsTheDrivingHintOnce) {
    LoadLevel(1);
    Object* start = tutorial->startButton.Get();
    EXPECT_EQ(tutorial->CurrentStep(), 1);
    EXPECT_TRUE(Shown(tutorial->pointer));
    EXPECT_TRUE(Shown(tutorial->blockPanel));
    EXPECT_EQ(start->Parent(), tutorial->blockPanel.Get());
    EXPECT_TRUE(IsLastChild(start)) << "start lies above the panel";
    EXPECT_TRUE(IsLastChild(tutorial->pointer.Get()));
    EXPECT_TRUE(PointerOn(tutorial->startButton));
    // The panel takes presses: a tap on the shop buys nothing.
    const int coins = store.GetInt("Coins", 100);
    // Raw pointer events go to whatever lies on top at that place, so the panel gets its chance to
    // catch them. Calling the shop item directly would go round the panel and prove nothing.
    const glm::vec2 shop = ui->ScreenRectOf("Shop/Items/BlockItem/BlockButton")->Center();
    input.InjectPointerDown(shop);
    input.InjectPointerUp(shop);
    RunFrames(2);
    // Both reads fall back to the same 100, so the comparison also holds while no balance has been
    // stored yet.
    EXPECT_EQ(store.GetInt("Coins", 100), coins);

    ASSERT_TRUE(Click("StartButton"));
    EXPECT_TRUE(Construction::Instance->isReady) << "the button still starts the drive";
    EXPECT_FALSE(Shown(tutorial->pointer));
    EXPECT_FALSE(Shown(tutorial->blockPanel));
    RunFrames(2);
    EXPECT_TRUE(Shown(tutorial->controllTextMobile));
    // The start stores step 1 alone. Step 2 is the driving hint, and it is stored when the hint's
    // time has run out.
    EXPECT_EQ(StoredFlags(), "1000000");
    // The cast drops a part of a frame, and the two extra frames carry the clock past the end of
    // the hint.
    RunFrames(int(Tutorial::kDriveHintSeconds * 60) + 2);
    EXPECT_FALSE(Shown(tutorial->controllTextMobile));
    EXPECT_EQ(StoredFlags(), "1100000");

    // Played again before the tutorial is over: step 1 again, the hint not.
    ReloadAndSettle();
    // Bind follows a load that did not go through LoadLevel, before `tutorial` is used again.
    Bind();
    EXPECT_EQ(tutorial->CurrentStep(), 1);
    EXPECT_TRUE(Shown(tutorial->pointer));
    ASSERT_TRUE(Click("StartButton"));
    RunFrames(2);
    EXPECT_FALSE(Shown(tutorial->controllTextMobile));
}

TEST_F(TutorialTest, LevelTwoLeadsFromTheFanButtonToCellThreeOneAndOnToStart) {
    LoadLevel(2, {1, 2});
    Object* fan = tutorial->fanDropBurron.Get();
    Object* container = fan->Parent();
    EXPECT_EQ(tutorial->CurrentStep(), 3);
    // Sibling order decides what lies on top. The panel moves into the fan button's container to
    // cover its other content, the button is put last to stay above the panel, and the container
    // is put last among its own siblings so that the panel also covers the other screens.
    EXPECT_EQ(tutorial->blockPanel->Parent(), container);
    EXPECT_TRUE(IsLastChild(fan)) << "the fan button lies above the panel";
    EXPECT_TRUE(IsLastChild(container));
    EXPECT_TRUE(Shown(tutorial->blockPanel));
    EXPECT_FALSE(Shown(tutorial->pointer));
    // The panel covers the screens' controls too: a tap on START starts nothing.
    const glm::vec2 start = tutorial->startButton->GetComponent<RectTransform>()->ScreenRect().Center();
    input.InjectPointerDown(start);
    input.InjectPointerUp(start);
    RunFrames(2);
    EXPECT_FALSE(Construction::Instance->isReady);

    ASSERT_TRUE(Click("FanButton"));
    ASSERT_NE(dynamic_cast<Fan*>(PartAt(0, 0)), nullptr) << "the shop's own action still runs";
    EXPECT_EQ(StoredFlags(), "1110000");
    EXPECT_EQ(tutorial->CurrentStep(), 4);
    // What stays usable is (0, 0), where a bought part appears, and the target (3, 1). A drop
    // anywhere else is therefore turned back.
    EXPECT_EQ(UnblockedCells(), (std::vector<glm::ivec2>{{0, 0}, {3, 1}}));
    EXPECT_FALSE(Shown(tutorial->blockPanel));
    EXPECT_FALSE(container->ActiveSelf());
    EXPECT_FALSE(tutorial->startButton->ActiveSelf());
    EXPECT_TRUE(Shown(tutorial->cellHighlit));

    // The pointer glides from (0, 0) to (3, 1) at 500 canvas units a second, then starts over.
    const glm::vec2 from = CellInUi(0, 0), to = CellInUi(3, 1);
    EXPECT_LT(glm::distance(HighlightPosition(), to), 1e-3f);
    EXPECT_NEAR(glm::distance(PointerPosition(), from), kStep, 1e-2f) << "the first step is made at once";
    RunFrames(10);
    // One step came with the click and ten with these frames, so the pointer is 11 * 8.33, about
    // 91.7 units, on its way.
    EXPECT_NEAR(glm::distance(PointerPosition(), from), 11 * kStep, 1e-2f);
    // Counts the frames until arrival, with a cap of 600 frames or ten seconds. Running into the
    // cap leaves the counter above 600, so the assertion after the loop fails instead of the test
    // hanging.
    int frames = 0;
    while (glm::distance(PointerPosition(), to) > 1e-4f && frames++ < 600) RunFrames(1);
    ASSERT_LT(frames, 600);
    RunFrames(1);
    // The frame after the arrival both jumps back and makes the first step, so the pointer is seen
    // one step away from (0, 0) and not on it.
    EXPECT_NEAR(glm::distance(PointerPosition(), from), kStep, 1e-2f) << "restarted at (0, 0)";

    // A drop into any other cell leaves the step open.
    Drag({0, 0}, {2, 2});
    // (2, 2) is blocked in this step, so the fan returns to the cell it was dragged from and the
    // pointer goes on showing the way.
    EXPECT_NE(dynamic_cast<Fan*>(PartAt(0, 0)), nullptr);
    EXPECT_EQ(tutorial->CurrentStep(), 4);
    EXPECT_TRUE(tutorial->IsAnimating());

    Drag({0, 0}, {3, 1});
    EXPECT_NE(dynamic_cast<Fan*>(PartAt(3, 1)), nullptr);
    EXPECT_EQ(StoredFlags(), "1111000");
    EXPECT_FALSE(tutorial->IsAnimating());
    EXPECT_FALSE(Shown(tutorial->cellHighlit));
    EXPECT_EQ(tutorial->CurrentStep(), 5);
    EXPECT_TRUE(Shown(tutorial->pointer));
    EXPECT_TRUE(Shown(tutorial->startButton));
    EXPECT_TRUE(IsLastChild(tutorial->startButton.Get()));
    EXPECT_EQ(tutorial->blockPanel->Parent(), tutorial->startButton->Parent());
    EXPECT_TRUE(PointerOn(tutorial->startButton));
    EXPECT_EQ(UnblockedCells().size(), 2u) << "the cells stay blocked for the scene";

    ASSERT_TRUE(Click("StartButton"));
    EXPECT_TRUE(Construction::Instance->isReady);
    EXPECT_EQ(StoredFlags(), "1111100");
    EXPECT_FALSE(Shown(tutorial->pointer));
}

TEST_F(TutorialTest, ARefusedDropOntoTheTargetCellCompletesThePlacingStep) {
    // (3, 1) already holds a block: the fan goes back, the block lies in the target.
    store.SetString("ConstructionData",
                    R"({"data":[{"partId":0,"partLvl":0,"x":4,"y":1},{"partId":0,"partLvl":0,"x":3,"y":1},)"
                    R"({"partId":1,"partLvl":0,"x":4,"y":0},{"partId":1,"partLvl":0,"x":5,"y":0}]})");
    // The rebuild takes its parts from the store during this load, so the layout above has to be
    // stored first.
    LoadLevel(2, {1, 2});
    ASSERT_TRUE(Click("FanButton"));
    Drag({0, 0}, {3, 1});
    EXPECT_NE(dynamic_cast<Fan*>(PartAt(0, 0)), nullptr) << "refused, sent back";
    // The step closes although the fan is back in (0, 0). If it insisted on a fan in (3, 1), the
    // pointer would keep asking for a drag that the grid refuses.
    EXPECT_EQ(StoredFlags(), "1111000");
    EXPECT_EQ(tutorial->CurrentStep(), 5);
}

TEST_F(TutorialTest, ARewardModeClickCompletesTheBuyingStepAndTheButtonWaitsForThePart) {
    // An empty purse at load puts the shop item into reward mode, where a click asks for a video
    // and does not buy.
    store.SetInt("Coins", 0);
    LoadLevel(2, {1, 2});
    DropItem* item = tutorial->fanDropBurron->GetComponent<DropItem>();
    // Checked first, since in another mode the click would simply buy the fan and the rest would
    // test the wrong path.
    ASSERT_EQ(item->CurrentMode(), DropItem::Mode::Reward);
    ASSERT_TRUE(Click("FanButton"));
    // The click itself closes step 3; the part may come later or not at all, which is why the
    // button must stay usable.
    EXPECT_EQ(StoredFlags(), "1110000");
    EXPECT_EQ(tutorial->CurrentStep(), 4);
    EXPECT_TRUE(PartAt(0, 0) == nullptr);
    EXPECT_TRUE(Shown(tutorial->fanDropBurron)) << "no part came: the player may ask again";
    // Once a fan arrives in (0, 0), the button goes as in a bought step.
    item->Reward();
    // Reward() was called directly, with no video played. The frame lets the tutorial find the fan
    // in (0, 0) and take the button away.
    RunFrames(1);
    EXPECT_NE(dynamic_cast<Fan*>(PartAt(0, 0)), nullptr);
    EXPECT_FALSE(ContainerOf(tutorial->fanDropBurron)->ActiveSelf());
}

TEST_F(TutorialTest, LevelThreeMergesTheWheelIntoFourZeroAndEndsTheTutorial) {
    LoadLevel(3, {1, 2, 3, 4, 5});
    EXPECT_EQ(tutorial->CurrentStep(), 6);
    ASSERT_TRUE(Click("WheelButton"));
    EXPECT_EQ(tutorial->CurrentStep(), 7);
    // (4, 0) is the target here because the vehicle already has a wheel there for the bought one
    // to merge with.
    EXPECT_EQ(UnblockedCells(), (std::vector<glm::ivec2>{{0, 0}, {4, 0}}));
    Drag({0, 0}, {4, 0});
    Wheel* merged = dynamic_cast<Wheel*>(PartAt(4, 0));
    ASSERT_NE(merged, nullptr);
    // Two wheels of level 0 become one of level 1 in the target cell.
    EXPECT_EQ(merged->partLvl, 1);
    EXPECT_EQ(StoredFlags(), "1111111");
    EXPECT_EQ(tutorial->CurrentStep(), 0);
    // Ending the tutorial frees the whole grid of 50 cells within the same scene, whereas in level
    // 2 the cells stay blocked after the placing step.
    EXPECT_TRUE(UnblockedCells().size() == 50u);
    EXPECT_TRUE(Shown(tutorial->wheelDropButton));
    EXPECT_TRUE(Shown(tutorial->startButton));
    EXPECT_FALSE(Shown(tutorial->pointer));

    // Played again: nothing is shown and the grid is free.
    ReloadAndSettle();
    Bind();
    EXPECT_EQ(tutorial->CurrentStep(), 0);
    EXPECT_FALSE(Shown(tutorial->pointer));
    EXPECT_FALSE(Shown(tutorial->blockPanel));
    EXPECT_TRUE(Shown(tutorial->wheelDropButton));
    EXPECT_EQ(UnblockedCells().size(), 50u);
}

TEST_F(TutorialTest, ReplaysAfterPartialProgressResumeAtTheOpenStep) {
    const struct Case {
        int level;
        // An initializer_list merely refers to its values. They live as long as `cases` because
        // the table is brace-initialised in place, so a Case must not be copied to somewhere that
        // outlives it.
        std::initializer_list<int> done;
        int step;
        bool fanShown, wheelShown;
    } cases[] = {
        {2, {1, 2, 3}, 4, false, true},   // fan bought: straight to placing it
        {2, {1, 2, 3, 4}, 5, false, true},  // fan placed: straight to start
        {3, {1, 2, 3, 4, 5, 6}, 7, true, false},
    };
    for (const Case& c : cases) {
        // Names the failing case by one number: level 2 at step 4 reads 204, level 3 at step 7
        // reads 307.
        SCOPED_TRACE(c.level * 100 + c.step);
        // The loop loads several scenes within one test, and class-wide state left by the previous
        // pass would otherwise reach the next load.
        Scene::ResetClassState();
        store.DeleteKey("ConstructionData");
        // A part waits in (0, 0) as it would after the purchase.
        store.SetString("ConstructionData",
                        R"({"data":[{"partId":0,"partLvl":0,"x":4,"y":1},{"partId":0,"partLvl":0,"x":5,"y":1},)"
                        R"({"partId":1,"partLvl":0,"x":4,"y":0},{"partId":1,"partLvl":0,"x":5,"y":0},{"partId":0,"partLvl":0,"x":0,"y":0}]})");
        // The stored level counts from zero, so level 2 is written as 1.
        store.SetInt("CurLevel", c.level - 1);
        SetProgress(c.done);
        ASSERT_TRUE(scene.LoadSceneNow(0));
        RunFrames(1);
        Bind();
        EXPECT_EQ(tutorial->CurrentStep(), c.step);
        EXPECT_EQ(Shown(tutorial->fanDropBurron), c.fanShown);
        EXPECT_EQ(Shown(tutorial->wheelDropButton), c.wheelShown);
    }
}

TEST_F(TutorialTest, FromLevelFourOnTheTutorialChangesNothing) {
    for (int level : {4, 5, 12}) {
        SCOPED_TRACE(level);
        Scene::ResetClassState();
        store.SetInt("CurLevel", level - 1);
        store.SetInt("Coins", 1000);
        // No step is marked as done, so it is the level number and not finished progress that
        // keeps the tutorial quiet.
        SetProgress({});
        ASSERT_TRUE(scene.LoadSceneNow(0));
        RunFrames(1);
        Bind();
        EXPECT_EQ(tutorial->CurrentStep(), 0);
        EXPECT_FALSE(Shown(tutorial->pointer) || Shown(tutorial->blockPanel) || Shown(tutorial->cellHighlit));
        // START is still under its own screen, which shows that it was not moved into the panel as
        // in level 1.
        EXPECT_EQ(tutorial->startButton->Parent()->Name(), "InitialScreen");
        EXPECT_TRUE(Shown(tutorial->fanDropBurron) && Shown(tutorial->wheelDropButton));
        EXPECT_EQ(UnblockedCells().size(), 50u);
        ASSERT_TRUE(Click("FanButton")) << "the shop works as ever";
        EXPECT_NE(dynamic_cast<Fan*>(PartAt(0, 0)), nullptr);
        EXPECT_EQ(StoredFlags(), "0000000");
        ASSERT_TRUE(Click("StartButton")) << "and so does START";
        EXPECT_TRUE(Construction::Instance->isReady);
        // The fan just bought would otherwise be saved in (0, 0) and meet the next level's
        // purchase there.
        store.DeleteKey("ConstructionData");
    }
}

// The tutorial waits for the editor's rebuild whatever the order of the scene's objects: here it
// comes first in the scene and a saved part lies in a cell that step 4 blocks.
TEST_F(TutorialTest, TheStartUpWaitsForTheRebuiltVehicleWhateverTheObjectOrder) {
    std::ifstream in(std::string(GR_CONTENT_DIR) + "/scenes/game.json");
    std::stringstream text;
    text << in.rdbuf();
    Json game = *ParseJson(text.str());
    Json& objects = game["objects"];
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].value("template", "") == "scenes/tutorial/Tutorial") {
            // A copy is needed, as the erase below destroys the entry. The loop must also end
            // after the move, because the indices have shifted.
            Json tutorialEntry = objects[i];
            objects.erase(objects.begin() + long(i));
            objects.insert(objects.begin(), tutorialEntry);
            break;
        }
    // Also catches a scene file without the tutorial entry, in which case the loop would have
    // moved nothing.
    ASSERT_EQ(objects[0].value("template", ""), "scenes/tutorial/Tutorial");
    templates.Add("scenes/tutorial-first", game);
    scene.SetSceneList({"scenes/tutorial-first"});

    store.SetString("ConstructionData",
                    R"({"data":[{"partId":0,"partLvl":0,"x":4,"y":1},{"partId":0,"partLvl":0,"x":5,"y":1},)"
                    R"({"partId":1,"partLvl":0,"x":4,"y":0},{"partId":2,"partLvl":0,"x":7,"y":3},{"partId":0,"partLvl":0,"x":0,"y":0}]})");
    LoadLevel(2, {1, 2, 3});
    EXPECT_TRUE(Constructor::Instance->IsRebuilt());
    EXPECT_EQ(tutorial->CurrentStep(), 4);
    // (7, 3) is neither of the two cells that step 4 leaves free, so this fan is the part that
    // depends on the rebuild coming first.
    ASSERT_NE(dynamic_cast<Fan*>(PartAt(7, 3)), nullptr) << "rebuilt before the cells were blocked";
    EXPECT_TRUE(Graph::GetCell(7, 3)->IsBlock());
    // The saved layout has five entries, so five parts mean that none was lost to a blocked cell.
    EXPECT_EQ(Construction::Instance->GetParts().size(), 5u);
}

}  // namespace
