// A fresh save played through levels 1 to 3 by following the tutorial as a new player would,
// in the real binary: start and drive on level 1; buy the fan and drop it on (3, 1) on level 2;
// buy the wheel and drop it on (4, 0) on level 3. The drive holds until the level is decided,
// whatever the track; a lost level is played again.
#include <gtest/gtest.h>

#include <string>

#include "playthrough/GameProcess.h"
#include "support/TempDir.h"

using namespace gr;

namespace {

constexpr int kFrameChunk = 60;
constexpr int kMaxDriveFrames = 60 * 240;
constexpr int kMaxLevelsPlayed = 12;

class TutorialPlaythroughTest : public ::testing::Test {
protected:
    Json Ok(GameProcess& game, const Json& command) {
        Json reply = game.Send(command);
        EXPECT_TRUE(reply.is_object() && reply.value("ok", false)) << command.dump() << " -> " << reply.dump();
        return reply;
    }
    Json State(GameProcess& game) { return Ok(game, {{"cmd", "state"}}); }
    int LevelNumber(const Json& state) { return state["level"].is_object() ? state["level"].value("number", 0) : state.value("level", 0); }

    // Starts the drive with the start button and holds the drive until the level is decided.
    // True on a victory.
    bool StartAndDrive(GameProcess& game) {
        Ok(game, {{"cmd", "click"}, {"name", "StartButton"}});
        Ok(game, {{"cmd", "drive"}, {"hold", true}});
        for (int frames = 0; frames < kMaxDriveFrames; frames += kFrameChunk) {
            Ok(game, {{"cmd", "frames"}, {"n", kFrameChunk}});
            const Json s = State(game);
            if (s.value("isVictory", false)) return true;
            if (s.value("isDefeat", false)) return false;
        }
        ADD_FAILURE() << "the drive was decided neither way within the frame cap";
        return false;
    }

    // After the drive: on to the next level, or the same one again.
    void Continue(GameProcess& game, bool won) {
        Ok(game, {{"cmd", "drive"}, {"hold", false}});
        Ok(game, {{"cmd", "frames"}, {"n", 90}});
        if (won) Ok(game, {{"cmd", "click"}, {"name", "VictoryScreen/Card/ContinueButton"}});
        else Ok(game, {{"cmd", "load"}});
        Ok(game, {{"cmd", "frames"}, {"n", 5}});
    }

    void Drag(GameProcess& game, int fx, int fy, int tx, int ty) {
        for (const char* phase : {"down", "move", "up"}) {
            Ok(game, {{"cmd", "drag"}, {"from", {fx, fy}}, {"to", {tx, ty}}, {"phase", phase}});
            Ok(game, {{"cmd", "frames"}, {"n", 2}});
        }
    }

    TempDir dir;
};

TEST_F(TutorialPlaythroughTest, AFreshSaveFollowsTheTutorialThroughLevelsOneToThree) {
    {
        GameProcess game({"--automation", "--headless", "--data-dir", dir.Path()});
        ASSERT_TRUE(game.Running());
        Ok(game, {{"cmd", "frames"}, {"n", 5}});
        int played = 0;
        for (Json s = State(game); LevelNumber(s) <= 3 && played < kMaxLevelsPlayed; s = State(game), ++played) {
            const Json& t = s["tutorial"];
            ASSERT_TRUE(t.is_object()) << s.dump();
            const int level = LevelNumber(s);
            const int step = t["step"];
            SCOPED_TRACE("level " + std::to_string(level) + ", step " + std::to_string(step));
            if (level == 1) {
                EXPECT_EQ(step, 1);
                EXPECT_TRUE(t["pointer"]["shown"].get<bool>());
            } else {
                // A replay after a lost drive resumes at the open step.
                if (step == 3) Ok(game, {{"cmd", "shop"}, {"item", "fan"}});
                if (step == 6) Ok(game, {{"cmd", "shop"}, {"item", "wheel"}});
                const Json placing = State(game)["tutorial"];
                if (placing["step"] == 4 || placing["step"] == 7) {
                    EXPECT_EQ(placing["blockedCells"].size(), 48u);
                    EXPECT_TRUE(placing["pointer"]["shown"].get<bool>() && placing["highlight"]["shown"].get<bool>());
                    if (placing["step"] == 4) Drag(game, 0, 0, 3, 1);
                    else Drag(game, 0, 0, 4, 0);
                }
                const Json after = State(game)["tutorial"];
                EXPECT_EQ(after["step"], level == 2 ? 5 : 0);
                if (level == 3) {
                    EXPECT_TRUE(after["blockedCells"].empty());
                }
            }
            Continue(game, StartAndDrive(game));
        }
        ASSERT_EQ(LevelNumber(State(game)), 4) << "levels 1 to 3 were not all won within " << kMaxLevelsPlayed << " plays";
        const Json stored = Ok(game, {{"cmd", "store"}, {"keys", {"TutorialData"}}});
        EXPECT_EQ(stored["values"]["TutorialData"],
                  R"({"step1IsComplete":true,"step2IsComplete":true,"step3IsComplete":true,"step4IsComplete":true,)"
                  R"("step5IsComplete":true,"step6IsComplete":true,"step7IsComplete":true})");
        EXPECT_EQ(game.Finish(), 0);
    }

    // Level 3 played again: no pointer, every cell free.
    GameProcess replay({"--automation", "--headless", "--data-dir", dir.Path(), "--level", "2"});
    ASSERT_TRUE(replay.Running());
    Ok(replay, {{"cmd", "frames"}, {"n", 5}});
    const Json s = State(replay);
    EXPECT_EQ(LevelNumber(s), 3);
    EXPECT_EQ(s["tutorial"]["step"], 0);
    EXPECT_FALSE(s["tutorial"]["pointer"]["shown"].get<bool>());
    EXPECT_FALSE(s["tutorial"]["blockPanel"].get<bool>());
    EXPECT_TRUE(s["tutorial"]["blockedCells"].empty());
    EXPECT_EQ(replay.Finish(), 0);
}

}  // namespace
