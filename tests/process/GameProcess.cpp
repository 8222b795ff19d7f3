/*
 * Runs a game binary as a child process and talks to it over two pipes, one JSON text per line.
 * Send writes to the child's stdin; Receive cuts lines from a buffer that it refills from the
 * child's stdout. Replies are matched to commands by order alone, so a reply that arrives after an
 * Ask has timed out is what the next Receive returns. Kill and Finish both reap the child and
 * reset pid_, after which neither touches the process again.
 */
#include "process/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <fmt/format.h>

namespace gr {

GameProcess::GameProcess(const std::string& binary, const std::vector<std::string>& args, const std::string& stderrFile) {
    int toChild[2], fromChild[2];
    // Close-on-exec keeps a game started at the same time from another thread from inheriting
    // these ends and holding the pipes open. The dup2 copies on 0 and 1 don't carry the flag, so
    // they survive execv.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        // Appending keeps the output of earlier runs when several games in a row use the same
        // file.
        const int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (err >= 0) dup2(err, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // The parent must drop its copy of the child's write end, or read would never report end of
    // file once the game is gone.
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    // A game that died must not kill the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
}

GameProcess::~GameProcess() {
    if (pid_ > 0) Kill();
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
}

bool GameProcess::Send(const Json& command) {
    if (in_ < 0) return false;
    const std::string line = command.dump() + "\n";
    size_t done = 0;
    // A pipe may accept only part of a long line, so the rest is sent from where the last write
    // stopped.
    while (done < line.size()) {
        const ssize_t n = write(in_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

std::optional<Json> GameProcess::Receive(Clock::time_point deadline) {
    for (;;) {
        // The buffer is searched before the deadline and closed_ are checked, so a line already
        // read is delivered even after either. If a chunk holds one and a half lines, the first is
        // returned and the half waits for the next read.
        const size_t eol = buffer_.find('\n');
        if (eol != std::string::npos) {
            const std::string line = buffer_.substr(0, eol);
            buffer_.erase(0, eol + 1);
            if (auto j = ParseJson(line)) return j;
            // A line that doesn't parse comes back as an error object, which keeps it distinct
            // from no reply at all.
            return Json{{"ok", false}, {"error", "reply is not JSON: " + line}};
        }
        if (closed_ || out_ < 0) return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        // Waits at most a second at a time; a timeout or interruption loops back to the deadline
        // check.
        const int ready = poll(&p, 1, int(std::min<long long>(left, 1000)));
        if (ready <= 0) continue;
        char chunk[65536];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            closed_ = true;
            continue;
        }
        buffer_.append(chunk, size_t(n));
    }
}

std::optional<Json> GameProcess::Ask(const Json& command, Clock::time_point deadline) {
    if (!Send(command)) return std::nullopt;
    return Receive(deadline);
}

// Returns the raw wait status, or 0 when there is no child left to reap, which reads the same as a
// normal exit with code 0.
int GameProcess::Kill() {
    if (pid_ <= 0) return 0;
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
}

// End of input is the only request to stop made here; the wait that follows has no time limit.
int GameProcess::Finish() {
    if (pid_ <= 0) return 0;
    if (in_ >= 0) close(in_);
    in_ = -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
}

long GameProcess::RssKb() const {
    if (pid_ <= 0) return 0;
    std::ifstream status(fmt::format("/proc/{}/status", pid_));
    std::string line;
    // For "VmRSS:   5120 kB", substr(6) drops the label and stol skips the spaces and stops at the
    // unit, giving 5120. Without a readable file or such a line the result is 0.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

std::string DescribeStatus(int status) {
    if (WIFEXITED(status)) return fmt::format("exit {}", WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return fmt::format("signal {}", WTERMSIG(status));
    return fmt::format("status {}", status);
}

std::string GameBinary() { return GR_GAME_BINARY; }

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    // Text that doesn't start with a number gives 0 through atoi, not the fallback.
    return v && *v ? std::atoi(v) : fallback;
}

}  // namespace gr
