#include "app/BrowserMain.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <memory>
#include <string>

#include "app/lib/AutomationDriver.h"
#include "app/lib/GameHost.h"
#include "app/lib/GameLoopClient.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/BrowserConsoleSink.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/UiSystem.h"
#endif

namespace gr {

#ifdef __EMSCRIPTEN__
namespace {

// Mounted and filled from IndexedDB by the page before main runs (saves.js).
constexpr const char* kSaveDir = "/save";
constexpr const char* kContentDir = GR_CONTENT_DIR;  // where the packed data is mounted

// Everything the page runs on. A page never exits, so this is never destroyed; the order of the
// members is still the teardown order the host needs (window after host).
struct BrowserSession {
    std::shared_ptr<SdlWindow> window;
    std::unique_ptr<GameHost> host;
    std::unique_ptr<GameLoopClient> client;
    std::unique_ptr<FrameLoop> loop;
    std::unique_ptr<AutomationDriver> automation;
    std::string reply;
};

BrowserSession* g_session = nullptr;

// Where a UI element is on the page, in drawable pixels, so that a page test can press it with
// real pointer events.
Json RectCommand(GameHost& host, const Json& c) {
    const std::string name = c.value("name", std::string());
    const std::optional<PixelRect> rect = host.Ui().ScreenRectOf(name);
    if (!rect) return AutomationError("no element " + name + " on screen");
    return Json{{"ok", true}, {"x", rect->min.x}, {"y", rect->min.y}, {"w", rect->Size().x}, {"h", rect->Size().y}};
}

}  // namespace

int RunInBrowser() {
    static std::shared_ptr<BrowserConsoleSink> console = std::make_shared<BrowserConsoleSink>();
    Log::AddSink(console);
    auto* session = new BrowserSession();
    HostOptions options;
    options.contentDir = kContentDir;
    options.dataDir = kSaveDir;
    options.logToStderr = false;  // the console sink above shows each line at its level

    WindowOptions windowOptions;
    windowOptions.title = "gridrig";
    session->window = SdlWindow::Create(windowOptions);  // the page's style sizes the canvas
    if (!session->window) {
        Log::Error("gridrig: no WebGL 2 context; this browser cannot run the game");
        return 1;
    }
    session->host = std::make_unique<GameHost>(options);
    if (auto renderer = GlRenderer::Create(*session->window)) {
        session->host->SetRenderer(std::move(renderer), session->window);
    }
    // The page's audio starts suspended; SDL resumes it on the first touch, click or key.
    session->host->SetAudioBackend(std::make_unique<SdlAudioBackend>());
    if (!session->host->Start()) {
        Log::Error("gridrig: the game scene could not be loaded from {}", options.contentDir);
        return 1;
    }
    session->client = std::make_unique<GameLoopClient>(*session->host);
    session->client->onStoreCommitted = [] { EM_ASM(Module.grSyncSaves()); };
    session->loop = std::make_unique<FrameLoop>(*session->window, *session->client);
    session->automation = std::make_unique<AutomationDriver>(*session->host);
    GameHost& host = *session->host;
    session->automation->AddCommand("rect", [&host](const Json& c) { return RectCommand(host, c); });
    g_session = session;
    RunBrowserLoop(*session->loop);
    return 0;
}
#else
int RunInBrowser() { return 1; }
#endif

}  // namespace gr

#ifdef __EMSCRIPTEN__
// The page's scripting hook (Module.ccall("gridrig_automation", ...)): one automation command as
// JSON, its JSON reply; the same commands as --automation (docs/automation.md) plus "rect".
// Commands that run frames run them at once, between the browser's own frames.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gridrig_automation(const char* line) {
    if (gr::g_session == nullptr) return "{\"ok\":false,\"error\":\"the game has not started\"}";
    gr::g_session->reply = gr::g_session->automation->Handle(line).dump();
    return gr::g_session->reply.c_str();
}
#endif
