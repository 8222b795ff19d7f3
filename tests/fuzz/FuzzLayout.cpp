// The saved vehicle layout ("ConstructionData"): any stored text parses without crashing, and
// what it keeps writes back as a text that parses to the same entries.
#include <cstdint>
#include <string>

#include "build/ConstructionData.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gr::Log::ClearSinks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const gr::ConstructionData::Parsed parsed = gr::ConstructionData::Parse(text);
    if (!parsed.isLayout && !parsed.entries.empty()) __builtin_trap();
    if (!parsed.isLayout) return 0;
    const std::string again = gr::ConstructionData::ToText(parsed.entries);
    const gr::ConstructionData::Parsed back = gr::ConstructionData::Parse(again);
    if (!back.isLayout || !back.skipped.empty() || back.entries != parsed.entries) __builtin_trap();
    if (gr::ConstructionData::ToText(back.entries) != again) __builtin_trap();
    return 0;
}
