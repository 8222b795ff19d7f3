#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace gr {

// The real game binary under automation, in its own process: one JSON command per line in, one
// reply per line out. Its standard error goes to a file so a failing test can show it.
class GameProcess {
public:
    using Clock = std::chrono::steady_clock;

    GameProcess(const std::string& binary, const std::vector<std::string>& args, const std::string& stderrFile);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // Sends one command line. False when the game no longer reads.
    bool Send(const Json& command);
    // The next reply, or none when the deadline passed or the game closed its output.
    std::optional<Json> Receive(Clock::time_point deadline);
    // Send, then wait for the reply until the deadline.
    std::optional<Json> Ask(const Json& command, Clock::time_point deadline);
    bool Closed() const { return closed_; }

    // SIGKILL and reap. Returns the wait status.
    int Kill();
    // Closes its input and waits for it to end. Returns the wait status.
    int Finish();

    // Resident set size in KiB, read from /proc; 0 when the process is gone.
    long RssKb() const;

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    bool closed_ = false;
    std::string buffer_;
};

// Describes a wait status: "exit 0", "signal 9".
std::string DescribeStatus(int status);

// The game binary this test program was built with.
std::string GameBinary();

// The environment variable as a number (test presets shorten the runs this way), or
// the fallback when it is unset or empty.
int EnvInt(const char* name, int fallback);

}  // namespace gr
