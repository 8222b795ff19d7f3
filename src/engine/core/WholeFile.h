#pragma once
#include <optional>
#include <string>

namespace gr {

// The whole file at `path` in one read (a stream iterator copies a character at a time, which
// showed at start-up for the font and its cached atlas); nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace gr
