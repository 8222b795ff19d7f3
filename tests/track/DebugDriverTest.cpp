/*
 * Moves a target around a fixed object and compares the first two lines logged in the next frame:
 * the direction as numbers, then as a word. Without a target the log has to stay empty.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "support/GameFixture.h"
#include "track/Test.h"

namespace gr {
namespace {

class DebugDriverTest : public GameFixture {};

TEST_F(DebugDriverTest, LogsTheNumbersAndTheDirectionEveryFrame) {
    gr::Test* test = MakeComponent<gr::Test>("Self");
    Object* target = scene.CreateObject("Target");
    test->a.Reset(target);
    test->GetTransform().SetPosition({2, 3, 0});
    struct Case {
        glm::vec3 offset;
        // The unit direction, y before x: offset (0, 3, 4) has length 5, so y is 3 / 5 = 0.6 and x
        // is 0.
        const char* numbers;
        const char* direction;
    } cases[] = {
        {{0, 5, 0}, "1|0", "up"},
        {{0, -5, 0}, "-1|0", "down"},
        {{4, 0, 0}, "0|1", "right"},
        {{-4, 0, 0}, "0|-1", "left"},
        {{3, 3, 0}, "0.7071068|0.7071068", "right"},    // a tie goes horizontal
        {{-3, 3, 0}, "0.7071068|-0.7071068", "left"},
        {{0, 0, 0}, "0|0", "left"},                        // same place
        {{0, 5e-6f, 0}, "0|0", "left"},                    // closer than 1e-5
        {{0, 3, 4}, "0.6|0", "up"},                        // depth counts in the length only
    };
    for (const Case& c : cases) {
        target->GetTransform().SetPosition(test->GetTransform().Position() + c.offset);
        ScopedLogCapture capture;
        RunFrames(1);
        // Other lines may follow; the assert guards the two index reads below.
        ASSERT_GE(capture.Sink().Lines().size(), 2u);
        EXPECT_EQ(capture.Sink().Lines()[0], c.numbers) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(capture.Sink().Lines()[1], c.direction) << c.offset.x << "," << c.offset.y;
    }
}

TEST_F(DebugDriverTest, WithoutATargetNothingIsLogged) {
    MakeComponent<gr::Test>("Self");
    ScopedLogCapture capture;
    RunFrames(2);
    EXPECT_TRUE(capture.Sink().Lines().empty());
}

}  // namespace
}  // namespace gr
