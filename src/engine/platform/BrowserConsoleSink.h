#pragma once
#include "engine/core/Log.h"

namespace gr {

// Log lines to the browser's console at their own level (console.log, .warn, .error), so that
// only real errors show as errors. Outside the browser it writes to stderr.
class BrowserConsoleSink : public LogSink {
public:
    void Write(LogLevel level, const std::string& line) override;
};

}  // namespace gr
