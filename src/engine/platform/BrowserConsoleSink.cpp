#include "engine/platform/BrowserConsoleSink.h"

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace gr {

void BrowserConsoleSink::Write(LogLevel level, const std::string& line) {
#ifdef __EMSCRIPTEN__
    const int l = level == LogLevel::Error ? 2 : level == LogLevel::Warning ? 1 : 0;
    EM_ASM(
        {
            const text = UTF8ToString($1);
            if ($0 === 2) console.error(text);
            else if ($0 === 1) console.warn(text);
            else console.log(text);
        },
        l, line.c_str());
#else
    (void)level;
    std::fprintf(stderr, "%s\n", line.c_str());
#endif
}

}  // namespace gr
