#pragma once
// The real game binary under the automation driver: one JSON command per line in, one reply per
// line out. Header-only: test support shared by this folder's programs only.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Json.h"

namespace gr {

class GameProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    explicit GameProcess(std::vector<std::string> args, const Environment& environment = {}) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv;
            args.insert(args.begin(), GR_GAME_BINARY);
#ifdef GR_GAME_LAUNCHER
            args.insert(args.begin(), GR_GAME_LAUNCHER);  // a cross-built game runs under its emulator
#endif
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        // A game that ended by itself has closed its end: the "quit" of Finish() must not kill
        // the test with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        toGame_ = fdopen(in[1], "w");
        fromGame_ = fdopen(out[0], "r");
    }
    ~GameProcess() { Finish(); }

    bool Running() const { return pid_ > 0 && toGame_ && fromGame_; }

    // Sends one command; the parsed reply, or null when the game gave none.
    Json Send(const Json& command) {
        if (!Running()) return nullptr;
        const std::string line = command.dump() + "\n";
        std::fputs(line.c_str(), toGame_);
        std::fflush(toGame_);
        auto parsed = ParseJson(Line());
        return parsed ? *parsed : Json(nullptr);
    }

    // The game's next line of output; empty at its end.
    std::string Line() {
        std::string line;
        if (!Running()) return line;
        for (int c = std::fgetc(fromGame_); c != EOF && c != '\n'; c = std::fgetc(fromGame_)) line += char(c);
        return line;
    }

    // Ends the run ("quit", then stdin closed) and returns how it ended: its exit code, or
    // 128 + the signal that ended it.
    int Finish() {
        if (pid_ <= 0) return status_;
        if (toGame_) {
            std::fputs("{\"cmd\":\"quit\"}\n", toGame_);
            std::fclose(toGame_);
            toGame_ = nullptr;
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        if (fromGame_) std::fclose(fromGame_);
        fromGame_ = nullptr;
        status_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        return status_;
    }

private:
    pid_t pid_ = -1;
    std::FILE* toGame_ = nullptr;
    std::FILE* fromGame_ = nullptr;
    int status_ = -1;
};

}  // namespace gr
