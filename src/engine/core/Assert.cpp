/*
 * Keeps one handler for the whole process and passes failed assertions to it, or logs and aborts
 * when none is set. If the handler returns, execution continues after the assertion.
 */
#include "engine/core/Assert.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace gr {
namespace {
AssertHandler& Handler() {
    // Built on first use, so it is ready even during static initialisation.
    static AssertHandler handler;
    return handler;
}
}  // namespace

void SetAssertHandler(AssertHandler handler) { Handler() = std::move(handler); }
void ResetAssertHandler() { Handler() = nullptr; }

void AssertFailed(const char* expr, const char* file, int line, const std::string& msg) {
    if (Handler()) {
        Handler()(expr, file, line, msg);
        return;
    }
    Log::Error("assertion failed: {} ({}:{}) {}", expr, file, line, msg);
    std::abort();
}

}  // namespace gr
