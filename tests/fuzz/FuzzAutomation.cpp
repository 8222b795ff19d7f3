// One automation command line against the running game (headless, a fresh save folder): every
// line gets exactly one reply, and the reply is valid JSON. Frame counts above a few are cut
// down so that one input stays fast; the range check itself has its own test.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/lib/AutomationDriver.h"
#include "app/lib/GameHost.h"
#include "engine/core/Log.h"

namespace {

// Never destroyed: libFuzzer ends with exit(), and a host torn down by static destructors would
// outlive the log's own static sink list.
gr::GameHost* host = nullptr;
gr::AutomationDriver* driver = nullptr;

std::string Capped(const std::string& line) {
    std::optional<gr::Json> j = gr::ParseJson(line);
    if (!j || !j->is_object() || !j->contains("n")) return line;
    const std::optional<long long> n = gr::JsonInt64((*j)["n"]);
    if (n && *n > 3) (*j)["n"] = 3;
    return j->dump();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("gridrig-fuzz-automation-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    gr::HostOptions options;
    options.contentDir = GR_CONTENT_DIR;
    options.dataDir = dir.string();
    options.logToStderr = false;
    host = new gr::GameHost(options);
    if (!host->Start()) __builtin_trap();
    driver = new gr::AutomationDriver(*host);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\n'));
    if (line.find_first_not_of(" \t\r") == std::string::npos) return 0;
    std::istringstream in(Capped(line) + "\n");
    std::ostringstream out;
    driver->Run(in, out);
    const std::string reply = out.str();
    if (reply.empty() || reply.back() != '\n' || reply.find('\n') != reply.size() - 1) __builtin_trap();
    const std::optional<gr::Json> parsed = gr::ParseJson(reply);
    if (!parsed || !parsed->is_object() || !parsed->contains("ok")) __builtin_trap();
    return 0;
}
