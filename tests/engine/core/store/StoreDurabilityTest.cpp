#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "engine/core/store/SqliteKeyValueStore.h"
#include "support/TempDir.h"

namespace gr {
namespace {

// Never returns: writes k = 1, 2, 3, ... and reports each value on `fd` once SetInt is back.
[[noreturn]] void WriteUntilKilled(const std::string& dataDir, int fd) {
    auto store = SqliteKeyValueStore::Open(dataDir);
    for (int i = 1; i < 100000000; ++i) {
        store->SetInt("k", i);
        if (write(fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) break;
    }
    _exit(0);
}

// Reads whole ints from `fd` until `deadline` or end of stream; keeps the largest. Returns
// false at end of stream.
bool DrainUntil(int fd, std::chrono::steady_clock::time_point deadline, int& last) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return true;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        int values[256];
        const ssize_t n = read(fd, values, sizeof values);
        if (n <= 0) return false;
        // Writes of 4 bytes to a pipe are atomic, so reads always end on a whole value.
        for (ssize_t i = 0; i < n / static_cast<ssize_t>(sizeof(int)); ++i) last = std::max(last, values[i]);
    }
}

// The child is killed at an arbitrary point of its write loop. Every value it was told was
// stored must be there afterwards; at most the one write in flight may also have landed.
TEST(StoreDurabilityTest, AcknowledgedWritesSurviveKill) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build has no fork() to run the writer in";
#endif
    using namespace std::chrono;
    for (int killAfterMs : {2, 5, 11, 23, 47}) {
        SCOPED_TRACE(killAfterMs);
        TempDir dir;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(dir.Path(), fds[1]);
        }
        close(fds[1]);
        int last = 0;
        const auto start = steady_clock::now();
        while (last == 0 && steady_clock::now() - start < seconds(10)) DrainUntil(fds[0], steady_clock::now() + milliseconds(10), last);
        DrainUntil(fds[0], steady_clock::now() + milliseconds(killAfterMs), last);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        DrainUntil(fds[0], steady_clock::now() + seconds(10), last);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_GT(last, 0);

        const int stored = SqliteKeyValueStore::Open(dir.Path())->GetInt("k");
        EXPECT_GE(stored, last);
        EXPECT_LE(stored, last + 1);
    }
}

}  // namespace
}  // namespace gr
