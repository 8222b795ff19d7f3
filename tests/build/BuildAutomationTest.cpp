/*
 * Exercises the JSON commands that let a script play the build phase, and the description of the
 * scene they are checked against. Each test sends a command line through Run, which looks up the
 * handler by its "cmd" value, and compares the reply with the grid and the shop. The commands
 * exist in two sets, with and without a way to run frames.
 */
#include <gtest/gtest.h>

#include "app/lib/BuildAutomation.h"
#include "build/ShopFixture.h"

using namespace gr;

namespace {

class BuildAutomationTest : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // 25 coins pay for the block at 10 but not for the wheel at 30, which is why the shop
        // shows them in different modes.
        ASSERT_NO_FATAL_FAILURE(BuildScene(25));
        // The first set can advance the game itself and so finish a drag in one call. The second
        // has no stepper: the test sends each phase and runs the frames.
        commands = BuildAutomationCommands(scene, input, [this] { RunFrames(1); });
        phased = BuildAutomationCommands(scene, input);
    }

    Json Run(std::map<std::string, AutomationDriver::Handler>& set, const std::string& line) {
        Json c = *ParseJson(line);
        return set.at(c.at("cmd").get<std::string>())(c);
    }

    std::map<std::string, AutomationDriver::Handler> commands;
    std::map<std::string, AutomationDriver::Handler> phased;
};

TEST_F(BuildAutomationTest, DescribesTheGridTheVehicleAndTheShop) {
    const Json build = DescribeBuild(scene);
    ASSERT_EQ(build["cells"].size(), 50u);
    int occupied = 0;
    for (const Json& cell : build["cells"]) occupied += !cell["part"].is_null();
    EXPECT_EQ(occupied, 4);
    // Cells are listed column by column, five to a column, so (4,1) is at index 4 * 5 + 1 = 21.
    EXPECT_EQ(build["cells"][4 * 5 + 1]["part"], (Json{{"kind", "Body"}, {"partId", 0}, {"partLvl", 0}}));
    EXPECT_EQ(build["cells"][4 * 5 + 0]["part"]["kind"], "TestDrivenPart");
    EXPECT_EQ(build["vehicle"], Json::parse(R"([{"partId":0,"partLvl":0,"cell":[4,1]},{"partId":0,"partLvl":0,"cell":[5,1]},
        {"partId":1,"partLvl":0,"cell":[4,0]},{"partId":1,"partLvl":0,"cell":[5,0]}])"));
    EXPECT_EQ(build["shop"], Json::parse(R"([{"name":"block","price":10,"mode":"coins","count":0},
        {"name":"wheel","price":30,"mode":"reward","count":0}])"));
    EXPECT_EQ(build["holding"], false);
    EXPECT_EQ(build["editorBlocked"], false);
    EXPECT_EQ(build["canStart"], true);
}

TEST_F(BuildAutomationTest, DragMovesAPartBetweenCellsInOneCommandOrInPhases) {
    BodyPart* block = PartAt(4, 1);
    Json reply = Run(commands, R"({"cmd":"drag","from":[4,1],"to":[2,3]})");
    EXPECT_EQ(reply["ok"], true) << reply.dump();
    // One frame each for pressing, moving and releasing.
    EXPECT_EQ(reply["frames"], 3);
    EXPECT_EQ(PartAt(2, 3), block);
    const glm::vec2 to = ScreenOf(CellCentre(2, 3));
    EXPECT_NEAR(reply["to"][0].get<float>(), to.x, 1e-3f);
    EXPECT_NEAR(reply["to"][1].get<float>(), to.y, 1e-3f);

    for (const char* phase : {"down", "move", "up"}) {
        // The doubled braces are literal ones for fmt; only the phase is filled in.
        reply = Run(phased, fmt::format(R"({{"cmd":"drag","from":[2,3],"to":[7,0],"phase":"{}"}})", phase));
        EXPECT_EQ(reply["ok"], true) << reply.dump();
        RunFrames(1);
    }
    EXPECT_EQ(PartAt(7, 0), block);
    EXPECT_EQ(DescribeBuild(scene)["vehicle"][0]["cell"], Json::array({7, 0}));

    EXPECT_EQ(Run(phased, R"({"cmd":"drag","from":[7,0],"to":[1,1]})")["ok"], false) << "no frames to run";
    // Columns run from 0 to 9, so 10 lies outside the grid; the next line sends a cell with one
    // coordinate.
    EXPECT_EQ(Run(commands, R"({"cmd":"drag","from":[10,0],"to":[1,1]})")["ok"], false);
    EXPECT_EQ(Run(commands, R"({"cmd":"drag","from":[1],"to":[1,1]})")["ok"], false);
}

TEST_F(BuildAutomationTest, ShopClicksTheItemAndReportsItAfterwards) {
    Json reply = Run(commands, R"({"cmd":"shop","item":"block"})");
    EXPECT_EQ(reply["ok"], true) << reply.dump();
    EXPECT_EQ(reply["item"], Json::parse(R"({"name":"block","price":12,"mode":"coins","count":1})"));
    EXPECT_NE(PartAt(0, 0), nullptr);
    // 25 - 10 = 15, which leaves the wheel at 30 out of reach below.
    EXPECT_EQ(Coins(), 15);

    reply = Run(commands, R"({"cmd":"shop","item":"wheel"})");  // short of coins: asks for a video
    EXPECT_EQ(reply["item"]["mode"], "reward");
    EXPECT_EQ(PartAt(0, 1), nullptr);

    // An inactive item is still listed, as "disabled", but refuses the click.
    WheelItem()->GetObject().SetActive(false);
    EXPECT_EQ(Run(commands, R"({"cmd":"shop","item":"wheel"})")["ok"], false);
    EXPECT_EQ(DescribeBuild(scene)["shop"][1]["mode"], "disabled");
    EXPECT_EQ(Run(commands, R"({"cmd":"shop","item":"rocket"})")["ok"], false);
}

}  // namespace
