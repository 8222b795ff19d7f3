// Built with the thread sanitizer (target test_threads): a frame's worth of data written by the
// posting thread between Wait() and Post(), read by the job on the other thread, as the renderer
// hands its frames over. Any data race fails the run.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/core/JobThread.h"

namespace gr {
namespace {

TEST(JobThread, DataWrittenBetweenWaitAndPostIsReadThereWithoutARace) {
    JobThread thread;
    std::vector<int> handedOver(256);
    long long sum = 0;
    long long expected = 0;
    std::vector<int> order;
    for (int frame = 0; frame < 500; ++frame) {
        thread.Wait();
        std::iota(handedOver.begin(), handedOver.end(), frame);
        expected += std::accumulate(handedOver.begin(), handedOver.end(), 0LL);
        thread.Post([&] { sum += std::accumulate(handedOver.begin(), handedOver.end(), 0LL); });
        thread.Post([&order, frame] { order.push_back(frame); });
    }
    thread.Wait();
    EXPECT_EQ(sum, expected);
    ASSERT_EQ(order.size(), 500u);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(order[std::size_t(i)], i) << "jobs run in the order handed over";
}

TEST(JobThread, RunWaitsForTheJobAndTheEndRunsWhatIsLeft) {
    int ran = 0;
    bool onThread = false;
    {
        JobThread thread;
        thread.Run([&] { onThread = thread.IsCurrent(); });
        EXPECT_TRUE(onThread);
        EXPECT_FALSE(thread.IsCurrent());
        for (int i = 0; i < 100; ++i) thread.Post([&ran] { ++ran; });
    }
    EXPECT_EQ(ran, 100);
}

}  // namespace
}  // namespace gr
