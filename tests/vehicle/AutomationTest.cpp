/*
 * Operates the vehicle through the named automation commands and reads the outcome from the JSON
 * of DescribeVehicle. Each reply checked here carries an ok flag, and the reply to start also
 * brings the new vehicle state. The phase goes from build to drive and then to won or lost, where
 * the first outcome stands.
 */
#include <gtest/gtest.h>

#include "app/lib/VehicleAutomation.h"
#include "vehicle/VehicleFixture.h"
#include "vehicle/Wheel.h"

using namespace gr;

namespace {

class AutomationTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        LoadEmptyGame();
        commands = VehicleAutomationCommands(scene, input);
    }

    // Uses at, so a misspelt command throws instead of adding an empty handler to the map.
    Json Run(const std::string& name, const Json& command = Json::object()) { return commands.at(name)(command); }
    std::string Phase() { return DescribeVehicle(scene)["phase"].get<std::string>(); }

    std::map<std::string, AutomationDriver::Handler> commands;
};

TEST_F(AutomationTest, StartAndDriveTakeTheVehicleFromBuildToWon) {
    const auto parts = PlaceAll(StartingVehicle());
    Json state = DescribeVehicle(scene);
    EXPECT_EQ(state["phase"], "build");
    EXPECT_EQ(state["parts"], 4);
    EXPECT_EQ(state["blocks"], 2);
    EXPECT_EQ(state["wheels"], 2);
    EXPECT_EQ(state["fans"], 0);
    EXPECT_EQ(state["jointCount"], 0);

    Json reply = Run("start");
    EXPECT_EQ(reply["ok"], true);
    EXPECT_EQ(reply["vehicle"]["phase"], "drive");
    // The two blocks hold a joint to each other, which makes 2, and each of the two wheels holds
    // one to a block.
    EXPECT_EQ(reply["vehicle"]["jointCount"], 4);
    EXPECT_EQ(Run("start")["ok"], false);  // once only

    EXPECT_EQ(Run("drive", {{"hold", true}})["ok"], true);
    // The command only sets the input; frames have to run before the wheels react.
    RunFrames(2);
    EXPECT_TRUE(dynamic_cast<Wheel*>(parts[2])->isSpin);
    RunFrames(60);
    state = DescribeVehicle(scene);
    EXPECT_GT(state["speed"].get<float>(), 1.0f);
    EXPECT_GT(state["position"][0].get<float>(), 0.5f);
    Run("drive", {{"hold", false}});
    RunFrames(2);
    EXPECT_FALSE(dynamic_cast<Wheel*>(parts[2])->isSpin);
    // Without a hold value the command is refused.
    EXPECT_EQ(Run("drive")["ok"], false);

    GameManager::Instance->Victory();
    EXPECT_EQ(Phase(), "won");
    GameManager::Instance->Defeat();
    EXPECT_EQ(Phase(), "won");
}

TEST_F(AutomationTest, LosingTheLastBlockReadsAsLost) {
    const auto parts = PlaceAll(StartingVehicle());
    Run("start");
    // The first two parts are the blocks. The wheels remain, but a vehicle without blocks counts
    // as lost.
    for (BodyPart* p : {parts[0], parts[1]}) Vehicle().RemovePart(p);
    EXPECT_EQ(Phase(), "lost");
    GameManager::Instance->Victory();  // a later finish changes nothing
    EXPECT_EQ(Phase(), "lost");
}

}  // namespace
