/*
 * Fills the table of GL function pointers through a caller-supplied loader and drains the GL error
 * queue for logging. Load has to succeed before CheckErrors, which itself calls through the table.
 */
#include "engine/render/gl/GlApi.h"

#include "engine/core/Log.h"

namespace gr {

bool GlApi::Load(const Loader& loader) {
    const char* missing = nullptr;
// A missing name does not stop the loading: the remaining pointers are still filled, while
// `missing` keeps the first failure for the log.
#define GR_GL_LOAD(name, upper)                                                     \
    name = reinterpret_cast<PFNGL##upper##PROC>(loader("gl" #name));                \
    if (name == nullptr && missing == nullptr) missing = "gl" #name;
    GR_GL_FUNCTIONS(GR_GL_LOAD)
#undef GR_GL_LOAD
    if (missing != nullptr) {
        Log::Error("GL: entry point {} is missing", missing);
        return false;
    }
    return true;
}

bool GlApi::CheckErrors(const char* where) const {
    bool clean = true;
    // GetError hands back one error flag per call, so it is called until it reports none. The
    // bound of 8 ends the loop even if the context keeps returning errors.
    for (int i = 0; i < 8; ++i) {
        GLenum e = GetError();
        if (e == GL_NO_ERROR) break;
        clean = false;
        Log::Error("GL error 0x{:04x} at {}", unsigned(e), where);
    }
    return clean;
}

}  // namespace gr
