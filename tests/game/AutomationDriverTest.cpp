/*
 * Starts a headless game host on a temporary data folder, sends it JSON command lines and checks
 * both the replies and the game state behind them. Script feeds lines to the driver's Run and
 * parses what comes back; One wraps it for a single command. The driver works on the host, so the
 * host has to be started first. Several cases rely on the frame count, which is 0 on a fresh host.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/lib/AutomationDriver.h"
#include "app/lib/GameHost.h"
#include "engine/core/store/KeyValueStore.h"
#include "engine/input/Input.h"
#include "support/TempDir.h"

using namespace gr;

namespace {

// The whole game as the program runs it headless, driven through JSON lines.
class AutomationDriverTest : public testing::Test {
protected:
    void SetUp() override {
        HostOptions options;
        options.contentDir = GR_CONTENT_DIR;
        options.dataDir = dir.Path();
        options.logToStderr = false;
        host = std::make_unique<GameHost>(options);
        ASSERT_TRUE(host->Start());
        driver = std::make_unique<AutomationDriver>(*host);
    }
    // Runs the lines through Run, as stdin would, and parses every reply line.
    std::vector<Json> Script(const std::string& lines) {
        std::istringstream in(lines);
        std::ostringstream out;
        EXPECT_EQ(driver->Run(in, out), 0);
        std::vector<Json> replies;
        std::istringstream back(out.str());
        for (std::string line; std::getline(back, line);) {
            auto parsed = ParseJson(line);
            EXPECT_TRUE(parsed.has_value()) << "not JSON: " << line;
            if (parsed) replies.push_back(*parsed);
        }
        return replies;
    }
    // Gives a null value unless exactly one reply came back, so a missing or doubled reply cannot
    // pass as an accepted command.
    Json One(const std::string& line) {
        auto replies = Script(line + "\n");
        return replies.size() == 1 ? replies[0] : Json();
    }
    long Frame() const { return host->GetScene().GetTime().frameCount; }

    // Members are destroyed in reverse order: the driver before the host it refers to, and the
    // host before the folder that holds its data.
    TempDir dir;
    std::unique_ptr<GameHost> host;
    std::unique_ptr<AutomationDriver> driver;
};

TEST_F(AutomationDriverTest, FrameCountsOutsideTheRangeAreRefusedAndRunNothing) {
    // 4294967297 is 2^32 + 1 and would narrow to 1 in 32 bits; the others are too large, negative,
    // fractional or a string.
    const char* refused[] = {R"({"cmd":"frames","n":1e20})", R"({"cmd":"frames","n":4294967297})",
                             R"({"cmd":"frames","n":-1})", R"({"cmd":"frames","n":1000001})",
                             R"({"cmd":"frames","n":2.5})", R"({"cmd":"frames","n":"3"})"};
    for (const char* line : refused) {
        const Json reply = One(line);
        EXPECT_EQ(reply["ok"], false) << line;
        EXPECT_EQ(Frame(), 0) << line;
    }
    // A whole number written as 3.0 is accepted. Without n the command runs one frame, so the
    // count goes from 3 to 4.
    EXPECT_EQ(One(R"({"cmd":"frames","n":3.0})")["frame"], 3);
    EXPECT_EQ(One(R"({"cmd":"frames"})")["frame"], 4);
}

// Bytes that are not UTF-8 (a stored value, a logged path) still give a JSON reply line.
TEST_F(AutomationDriverTest, RepliesStayJsonWithBytesThatAreNotUtf8) {
    // The literal is split before b because a hex escape also takes in the hex digits that follow
    // it.
    host->Store().SetString("Odd", std::string("a\xff\xfe") + "b\xc3");
    const auto replies = Script("{\"cmd\":\"store\",\"keys\":[\"Odd\"]}\n{\"cmd\":\"log\"}\n\xff\xfe\n");
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0]["ok"], true);
    // The bytes ff, fe and c3 each come back as U+FFFD, which is EF BF BD in UTF-8, while a and b
    // survive.
    EXPECT_EQ(replies[0]["values"]["Odd"], "a\xEF\xBF\xBD\xEF\xBF\xBD"
                                           "b\xEF\xBF\xBD");
    EXPECT_EQ(replies[1]["ok"], true);
    EXPECT_EQ(replies[2]["ok"], false);
}

// A member of the wrong type deep inside a command's handler is refused with a reply, and the
// script goes on: on every target, the browser's included.
TEST_F(AutomationDriverTest, AMemberOfTheWrongTypeIsRefusedAndTheScriptGoesOn) {
    const auto replies = Script("{\"cmd\":\"key\",\"key\":\"w\",\"down\":\"yes\"}\n"
                                "{\"cmd\":\"pointer\",\"action\":5,\"x\":1,\"y\":1}\n"
                                "{\"cmd\":\"frames\",\"n\":2}\n");
    ASSERT_EQ(replies.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(replies[i]["ok"], false) << replies[i].dump();
        EXPECT_NE(replies[i].value("error", std::string()).find("bad arguments"), std::string::npos) << replies[i].dump();
    }
    // Frame 2 comes from the third command alone: the refused ones neither ran a frame nor pressed
    // the key.
    EXPECT_EQ(replies[2]["frame"], 2);
    EXPECT_FALSE(host->GetInput().KeyHeld(Key::W));
}

TEST_F(AutomationDriverTest, StartBeforeTheFirstFrameIsRefused) {
    EXPECT_EQ(One(R"({"cmd":"start"})")["ok"], false);
    One(R"({"cmd":"frames","n":2})");
    EXPECT_EQ(One(R"({"cmd":"start"})")["ok"], true);
}

// World coordinates go through the main camera: the grid's cells lie at the points drag uses.
TEST_F(AutomationDriverTest, PointerTakesWorldCoordinatesThroughTheMainCamera) {
    One(R"({"cmd":"frames","n":2})");
    const Json down = One(R"({"cmd":"pointer","action":"down","world":[0,0,0]})");
    ASSERT_EQ(down["ok"], true) << down.dump();
    EXPECT_TRUE(down["x"].is_number());
    const Json far = One(R"({"cmd":"pointer","action":"move","world":[1,0,0]})");
    EXPECT_GT(far["x"].get<float>(), down["x"].get<float>());
    // A world point needs three numbers, and 1e300, though valid JSON, is beyond the range of a
    // float (about 3.4e38).
    EXPECT_EQ(One(R"({"cmd":"pointer","action":"up","world":[1,0]})")["ok"], false);
    EXPECT_EQ(One(R"({"cmd":"pointer","action":"up","world":[1e300,0,0]})")["ok"], false);
    EXPECT_EQ(One(R"({"cmd":"pointer","action":"up","x":1e300})")["ok"], false);
}

TEST_F(AutomationDriverTest, DragCellsThatWrapAreNotCells) {
    One(R"({"cmd":"frames","n":2})");
    // In 32 bits 4294967300 (2^32 + 4) would wrap to 4 and 4294967296 to 0; 1e30 does not fit 64
    // bits either.
    EXPECT_EQ(One(R"({"cmd":"drag","from":[4294967300,0],"to":[1,0]})")["ok"], false);
    EXPECT_EQ(One(R"({"cmd":"drag","from":[0,0],"to":[1,4294967296]})")["ok"], false);
    EXPECT_EQ(One(R"({"cmd":"drag","from":[0,0],"to":[1e30,0]})")["ok"], false);
}

}  // namespace
