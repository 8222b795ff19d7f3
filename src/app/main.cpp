#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <tuple>
#include <string>

#include "app/BrowserMain.h"
#include "app/lib/AutomationDriver.h"
#include "app/lib/CampaignBot.h"
#include "app/lib/ContactSheet.h"
#include "app/lib/GameHost.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"

#ifdef GR_HAS_WINDOW
#include <SDL.h>

#include "app/lib/GameLoopClient.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/gl/GlRenderer.h"
#endif

namespace {

struct Args {
    bool headless = false;
    bool automation = false;
    long frames = -1;
    std::string dataDir;
    std::string contentDir;
    std::string screenshot;
    int level = -1;
    std::string levelTemplate;
    std::string campaign;
    std::string contactSheet;
    std::string size;  // "WIDTHxHEIGHT"; empty: 1280 x 720 in a window, 1920 x 1080 offscreen
    std::string safeArea;  // "LEFT,TOP,RIGHT,BOTTOM" in pixels
    bool announceFirstFrame = false;
};

// For start-up timing from outside: one line on stdout as soon as the first frame is done (shown,
// in a window), before the rest of the run and its exit.
void AnnounceFirstFrame() {
    std::fputs("first frame\n", stdout);
    std::fflush(stdout);
}

// Exit statuses, listed in the README: 0 done, 1 the game content could not be loaded, 2 the
// command line was refused (the reason is printed).
constexpr int kExitContent = 1;
constexpr int kExitUsage = 2;

// "1024x768" -> {1024, 768}; nullopt for anything else, or a side outside 64..8192.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%5d%c%5d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return std::nullopt;
    return std::make_pair(w, h);
}

// Four whole pixel counts from 0 to 2048, "LEFT,TOP,RIGHT,BOTTOM".
std::optional<glm::vec4> ParseSafeArea(const std::string& text) {
    int v[4] = {0, 0, 0, 0};
    char rest = 0;
    if (std::sscanf(text.c_str(), "%5d,%5d,%5d,%5d%c", &v[0], &v[1], &v[2], &v[3], &rest) != 4) return std::nullopt;
    for (int n : v)
        if (n < 0 || n > 2048) return std::nullopt;
    return glm::vec4(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
}

// The run is over: the host closes everything that writes or holds a device (the store committed
// and folded in, the log closed), and the process exits without freeing the rest. Freeing the
// parsed templates alone took milliseconds at the end of every scripted run, for memory the exit
// hands back anyway. Only for runs without a window, whose teardown has nothing else to order.
[[noreturn]] void ExitLeavingMemory(gr::GameHost& host, int status) {
    host.Shutdown();
    std::cout.flush();
    std::exit(status);
}

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
constexpr long kHeadlessDefaultFrames = 600;

// SDL's preference path (the XDG data directory on Linux); a folder under HOME otherwise.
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

void TakeScreenshot(gr::GameHost& host, const std::string& path) {
    if (host.GetRenderer().Screenshot(path)) gr::Log::Info("screenshot written to {}", path);
}

// Runs the game at a fixed frame time, as fast as the machine allows. Frames are only drawn when
// a picture is asked for: the last one, for --screenshot.
int RunHeadless(gr::GameHost& host, const Args& args) {
    const long frames = args.frames < 0 ? kHeadlessDefaultFrames : args.frames;
    host.Render().buildFrames = false;
    for (long i = 0; i < frames; ++i) {
        if (i + 1 == frames && !args.screenshot.empty()) host.Render().buildFrames = true;
        host.Frame(kHeadlessFrameTime);
        if (i == 0 && args.announceFirstFrame) AnnounceFirstFrame();
    }
    if (!args.screenshot.empty()) TakeScreenshot(host, args.screenshot);
    return 0;
}

int RunAutomation(gr::GameHost& host) {
    gr::AutomationDriver driver(host);
    // Frames are drawn only for screenshots, which keeps long scripted runs fast.
    host.Render().buildFrames = false;
    driver.AddCommand("screenshot", [&host](const gr::Json& c) {
        const std::string path = c.value("path", std::string());
        if (path.empty()) return gr::AutomationError("screenshot needs \"path\"");
        host.Render().buildFrames = true;
        host.Frame(0.0f);
        host.Render().buildFrames = false;
        const bool ok = host.GetRenderer().Screenshot(path);
        return gr::Json{{"ok", ok}, {"path", path}};
    });
    return driver.Run(std::cin, std::cout);
}

// The game loads on a thread of its own while `alongside` runs on this one: opening the window
// loads the GL driver, which takes longer than loading the game, and SDL's video calls belong on
// the main thread. Loading touches nothing `alongside` does.
bool StartAlongside(gr::GameHost& host, const std::function<void()>& alongside) {
    if (!alongside) return host.Start();
    std::future<bool> started = std::async(std::launch::async, [&host] { return host.Start(); });
    alongside();
    return started.get();
}

#ifdef GR_HAS_WINDOW
std::pair<int, int> WindowSize(bool offscreen, const std::optional<std::pair<int, int>>& size) {
    if (size) return *size;
    return offscreen ? std::pair<int, int>{1920, 1080} : std::pair<int, int>{1280, 720};
}

// No display, or asked not to show one: SDL's offscreen driver still gives a GL context. The
// caller sets SDL_VIDEODRIVER=offscreen first, while no other thread runs.
std::shared_ptr<gr::SdlWindow> OpenWindow(bool offscreen, bool drawToWindow, const std::optional<std::pair<int, int>>& size) {
    gr::WindowOptions options;
    options.title = "gridrig";
    std::tie(options.width, options.height) = WindowSize(offscreen, size);
    options.hidden = offscreen;
    options.depthBits = drawToWindow ? 24 : 0;
    return gr::SdlWindow::Create(options);
}

// The platform's frame loop, driven here until the window closes or --frames ran.
int RunWindowed(gr::GameHost& host, gr::SdlWindow& window, const Args& args) {
    auto& renderer = static_cast<gr::GlRenderer&>(host.GetRenderer());
    gr::GameLoopClient client(host);
    if (args.announceFirstFrame)
        client.onFirstFrameShown = [&renderer] {
            renderer.WaitForFrames();  // drawn and shown by GL's own thread too
            AnnounceFirstFrame();
        };
    gr::FrameLoop loop(window, client);
    loop.SetPresent([&renderer] { renderer.Present(); });
    gr::RunDesktopLoop(loop, args.frames);
    if (!args.screenshot.empty()) TakeScreenshot(host, args.screenshot);
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"gridrig: build a vehicle on a grid, then drive it to the finish."};
    app.set_version_flag("--version", std::string("gridrig ") + GR_VERSION);
    Args args;
    app.add_flag("--headless", args.headless, "Run without window or sound at a fixed frame time of 1/60 s");
    app.add_option("--frames", args.frames, "Stop after this many frames (headless default: 600)")
        ->check(CLI::Range(0L, 2147483647L));
    // An empty folder name would quietly mean the default save folder.
    app.add_option("--data-dir", args.dataDir, "Directory for the save store and log")
        ->check([](const std::string& dir) { return dir.empty() ? std::string("must not be empty") : std::string(); });
    app.add_option("--content-dir", args.contentDir, "Read the game content from this folder")
        ->check(CLI::ExistingDirectory);
    app.add_option("--level", args.level, "Start on this 0-based level index (stored as the current level)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--level-template", args.levelTemplate, "Play this template instead of the level (testlevels/AllObjects)");
    app.add_option("--screenshot", args.screenshot, "Write a PNG of the last frame");
    app.add_option("--campaign", args.campaign, "Play levels 1-25 from a fresh save with a strategy (starter, thrifty, videos) and print a line per level")
        ->check(CLI::IsMember({"starter", "thrifty", "videos"}));
    app.add_option("--contact-sheet", args.contactSheet, "Draw every level from the side into one PNG and exit");
    app.add_flag("--announce-first-frame", args.announceFirstFrame,
                 "Print \"first frame\" on stdout once the first frame is done (for start-up timing)");
    app.add_flag("--automation", args.automation, "Read JSON commands from stdin, one reply per line on stdout");
    app.add_option("--size", args.size, "Window or screenshot size in pixels, WIDTHxHEIGHT (e.g. 1024x768)");
    app.add_option("--safe-area", args.safeArea,
                   "Pixels a notch or rounded corners hide at each edge, LEFT,TOP,RIGHT,BOTTOM (e.g. 96,0,0,0)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);  // prints the help, the version or the reason
        return code == 0 ? 0 : kExitUsage;
    }
#ifdef __EMSCRIPTEN__
    return gr::RunInBrowser();
#endif
    const auto size = args.size.empty() ? std::nullopt : ParseSize(args.size);
    if (!args.size.empty() && !size) {
        std::cerr << "gridrig: --size wants WIDTHxHEIGHT with each side from 64 to 8192, e.g. 1024x768\n";
        return kExitUsage;
    }

    const auto safeArea = args.safeArea.empty() ? std::optional<glm::vec4>(glm::vec4(0.0f)) : ParseSafeArea(args.safeArea);
    if (!safeArea) {
        std::cerr << "gridrig: --safe-area wants LEFT,TOP,RIGHT,BOTTOM in pixels, each from 0 to 2048, e.g. 96,0,0,0\n";
        return kExitUsage;
    }

    if (args.announceFirstFrame && (args.automation || !args.campaign.empty() || !args.contactSheet.empty())) {
        // Those runs write their own output on stdout, which the line would break.
        std::cerr << "gridrig: --announce-first-frame is for plain runs, not with --automation, --campaign or --contact-sheet\n";
        return kExitUsage;
    }

    gr::HostOptions options;
    options.safeArea = *safeArea;
    options.contentDir = args.contentDir.empty() ? std::string(GR_CONTENT_DIR) : args.contentDir;
    options.dataDir = args.dataDir.empty() ? DefaultDataDir() : args.dataDir;
    if (args.level >= 0) options.startLevel = args.level;
    options.levelTemplate = args.levelTemplate;
    if (!args.campaign.empty() && !gr::CampaignBot::IsFreshDataDir(options.dataDir)) {
        std::cerr << "gridrig: --campaign plays from a fresh save; give an empty --data-dir\n";
        return kExitUsage;
    }
    gr::GameHost host(options);
    std::function<void()> openWindow;  // while the game loads

#ifdef GR_HAS_WINDOW
    // Headless runs get an offscreen GL context only when a picture may be asked for.
    if (!args.campaign.empty()) args.headless = true;
    const bool wantsPixels = args.campaign.empty() && (!args.headless || args.automation || !args.screenshot.empty() || !args.contactSheet.empty());
    std::shared_ptr<gr::SdlWindow> window;
    if (wantsPixels && args.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (wantsPixels && args.headless && args.automation) {
        // Scripted runs take pictures only when asked: the offscreen window and GL (a good part
        // of a short script's time) wait for the first one. The host's share of the slot keeps
        // the window open as long as the renderer.
        auto slot = std::make_shared<std::shared_ptr<gr::SdlWindow>>();
        auto open = [slot = slot.get(), size]() -> gr::SdlWindow* {
            *slot = OpenWindow(true, false, size);
            return slot->get();
        };
        const auto [w, h] = WindowSize(true, size);
        host.SetRenderer(gr::GlRenderer::CreateDeferred(open, {w, h}), slot);
    } else if (wantsPixels) {
        // A window that only shows frames gets them drawn straight in; runs that read pixels back
        // (screenshots, the contact sheet, automation) draw off screen, where they stay readable.
        // The renderer takes the window once it is open, before the first frame; the host keeps
        // a share of the window so its context outlives the renderer.
        const bool drawToWindow = !args.headless && !args.automation && args.screenshot.empty() && args.contactSheet.empty();
        auto slot = std::make_shared<std::shared_ptr<gr::SdlWindow>>();
        const auto [w, h] = WindowSize(args.headless, size);
        // Frames shown in a window are drawn on GL's own thread while the game runs its next.
        const auto threading = args.headless ? gr::GlThreading::Caller : gr::GlThreading::OwnThread;
        host.SetRenderer(gr::GlRenderer::CreateDeferred([slot = slot.get()] { return slot->get(); }, {w, h},
                                                        gr::GlRendererOptions::kAutoMsaa, drawToWindow, threading),
                         slot);
        openWindow = [&window, slot, offscreen = args.headless, drawToWindow, size] {
            window = *slot = OpenWindow(offscreen, drawToWindow, size);
        };
    }
    if (!args.headless) host.SetAudioBackend(std::make_unique<gr::SdlAudioBackend>());
#endif

    if (!StartAlongside(host, openWindow)) {
        std::cerr << "gridrig: the game scene could not be loaded from " << options.contentDir << "\n";
        return kExitContent;
    }
#ifdef GR_HAS_WINDOW
    if (openWindow && window) {
        // GL is set up (shaders built) while the game's first frame runs, until it draws.
        static_cast<gr::GlRenderer&>(host.GetRenderer()).BeginSetUp();
    } else if (openWindow && !args.headless) {
        std::cerr << "gridrig: no window could be opened; running headless\n";
        args.headless = true;
        host.Audio().BeginClose();  // a headless run is silent
    }
#endif
    if (!args.campaign.empty()) return gr::RunCampaign(host, args.campaign, std::cout);
    if (!args.contactSheet.empty()) return gr::WriteContactSheet(host, 25, args.contactSheet);
    if (args.automation) ExitLeavingMemory(host, RunAutomation(host));
#ifdef GR_HAS_WINDOW
    if (!args.headless && window) return RunWindowed(host, *window, args);
    // A window opened for a screenshot is main's to close after the host, so that run ends as usual.
    if (window) return RunHeadless(host, args);
#endif
    ExitLeavingMemory(host, RunHeadless(host, args));
}
