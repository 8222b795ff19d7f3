#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/lib/AutomationDriver.h"
#include "app/lib/GameHost.h"
#include "engine/core/Log.h"

#ifdef GR_HAS_WINDOW
#include <SDL.h>
#endif

namespace {

// SDL's preference path (the XDG data directory on Linux); a fallback beside HOME otherwise.
std::string DefaultDataDir() {
#ifdef GR_HAS_WINDOW
    if (char* p = SDL_GetPrefPath("gridrig", "gridrig")) {
        std::string path = p;
        SDL_free(p);
        return path;
    }
#endif
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) return std::string(xdg) + "/gridrig";
    if (const char* home = std::getenv("HOME")) return std::string(home) + "/.local/share/gridrig";
    return "gridrig-data";
}

struct Args {
    bool headless = false;
    bool automation = false;
    long frames = -1;
    std::string dataDir;
    std::string screenshot;
    int level = -1;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"gridrig: build a vehicle on a grid, then drive it to the finish."};
    app.set_version_flag("--version", std::string("gridrig ") + GR_VERSION);
    Args args;
    app.add_flag("--headless", args.headless, "Run without window or sound at a fixed frame time");
    app.add_option("--frames", args.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", args.dataDir, "Directory for the save store and log");
    app.add_option("--level", args.level, "Start on this 0-based level index (stored as the current level)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--screenshot", args.screenshot, "Write a PNG of the last frame (after --frames)");
    app.add_flag("--automation", args.automation, "Read JSON commands from stdin, one reply per line on stdout");
    CLI11_PARSE(app, argc, argv);

    gr::HostOptions options;
    options.contentDir = GR_CONTENT_DIR;
    options.dataDir = args.dataDir.empty() ? DefaultDataDir() : args.dataDir;
    if (args.level >= 0) options.startLevel = args.level;
    // In automation mode stdout carries replies only; the log still goes to stderr and the file.
    gr::GameHost host(options);
    if (!host.Start()) {
        std::cerr << "gridrig: the game scene could not be loaded from " << options.contentDir << "\n";
        return 1;
    }
    if (args.automation) {
        gr::AutomationDriver driver(host);
        return driver.Run(std::cin, std::cout);
    }
    const float dt = 1.0f / 60.0f;
    const long frames = args.frames < 0 ? 600 : args.frames;
    for (long i = 0; i < frames; ++i) host.Frame(dt);
    if (!args.screenshot.empty()) gr::Log::Warning("--screenshot needs a renderer; headless runs draw nothing");
    return 0;
}
