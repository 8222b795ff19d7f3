#pragma once
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "engine/platform/SdlWindow.h"

namespace gr {

// Windows in tests use SDL's offscreen driver: no display server is needed, and the GL context
// comes from Mesa through EGL.
inline std::unique_ptr<SdlWindow> MakeOffscreenWindow(GlContextRequest request = GlContextRequest::Auto,
                                                      int width = 1280, int height = 720, int depthBits = 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.context = request;
    options.vsync = false;
    options.depthBits = depthBits;
    return SdlWindow::Create(options);
}

}  // namespace gr
