#pragma once
// The game host as the program runs it, on a fresh data folder and driving a stored vehicle: the
// pieces the frame and allocation benchmarks share.
#include <stdlib.h>

#include <memory>
#include <string>

#include "app/lib/GameHost.h"
#include "engine/core/store/KeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace gr::bench {

constexpr float kHostFrame = 1.0f / 60.0f;

// A hidden window on SDL's offscreen driver; null where there is no GL context.
inline std::unique_ptr<SdlWindow> OffscreenWindow(int width, int height, int depthBits = 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.vsync = false;
    options.depthBits = depthBits;
    return SdlWindow::Create(options);
}

// The host on `dataDir` with `renderer` (null: the null renderer); not started yet.
inline std::unique_ptr<GameHost> MakeHost(const std::string& dataDir, std::unique_ptr<Renderer> renderer = nullptr) {
    HostOptions options;
    options.contentDir = GR_CONTENT_DIR;
    options.dataDir = dataDir;
    options.logToStderr = false;
    auto host = std::make_unique<GameHost>(options);
    if (renderer) host->SetRenderer(std::move(renderer));
    return host;
}

// Starts the host with `layout` as the stored vehicle (empty: a fresh save's), presses START,
// holds the drive key and runs `frames` frames. Null when all went well, else what failed.
inline const char* StartDriving(GameHost& host, const std::string& layout, int frames) {
    if (!host.Start()) return "the game did not start";
    if (!layout.empty()) {
        host.Store().SetString("ConstructionData", layout);
        host.GetScene().LoadScene(0);
    }
    for (int i = 0; i < 5; ++i) host.Frame(kHostFrame);
    if (!host.Ui().ClickByPath("StartButton")) return "the start button is not usable";
    host.GetInput().InjectKey(Key::W, true);
    for (int i = 0; i < frames; ++i) host.Frame(kHostFrame);
    return nullptr;
}

}  // namespace gr::bench
