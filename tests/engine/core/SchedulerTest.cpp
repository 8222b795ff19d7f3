#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scheduler.h"

namespace gr {
namespace {

// Due calls run in due order, calls due at the same time in the order they were asked for, and a
// call scheduled by a callback waits for the next tick even when it is already due.
TEST(SchedulerTest, DueCallsRunInDueOrderAndTiesKeepTheirOrder) {
    Scheduler s;
    std::string order;
    s.After(nullptr, 0.3f, [&] { order += "c"; });
    s.After(nullptr, 0.1f, [&] { order += "a"; });
    s.After(nullptr, 0.2f, [&] { order += "b1"; });
    s.After(nullptr, 0.2f, [&] { order += "b2"; });
    const int cancelled = s.After(nullptr, 0.15f, [&] { order += "x"; });
    s.After(nullptr, 0.9f, [&] { order += "late"; });
    s.After(nullptr, 0.25f, [&] {
        order += "d";
        s.After(nullptr, 0.0f, [&] { order += "next"; });
    });
    s.Cancel(cancelled);
    s.Tick(0.5f);
    EXPECT_EQ(order, "ab1b2dc");
    EXPECT_EQ(s.PendingCount(), 2u);
    s.Tick(0.6f);
    EXPECT_EQ(order, "ab1b2dcnext");
    s.Tick(1.0f);
    EXPECT_EQ(order, "ab1b2dcnextlate");
    EXPECT_EQ(s.PendingCount(), 0u);
}

}  // namespace
}  // namespace gr
