/*
 * Writes log lines to the browser console through a small JavaScript function, or to stderr in
 * other builds.
 */
#include "engine/platform/BrowserConsoleSink.h"

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {

// The level numbers must match those Write passes; the pointer is decoded into a JavaScript string
// first.
EM_JS(void, WriteToConsole, (int level, const char* line), {
    const text = UTF8ToString(line);
    if (level === 2) console.error(text);
    else if (level === 1) console.warn(text);
    else console.log(text);
});

}  // namespace
#endif

namespace gr {

void BrowserConsoleSink::Write(LogLevel level, const std::string& line) {
#ifdef __EMSCRIPTEN__
    WriteToConsole(level == LogLevel::Error ? 2 : level == LogLevel::Warning ? 1 : 0, line.c_str());
#else
    (void)level;
    std::fprintf(stderr, "%s\n", line.c_str());
#endif
}

}  // namespace gr
