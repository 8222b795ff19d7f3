/*
 * Opens a file at its end to learn its size, then reads it whole.
 */
#include "engine/core/WholeFile.h"

#include <fstream>

namespace gr {

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    // A short read sets failbit, so a partial file yields nullopt.
    if (!in.read(bytes.data(), size)) return std::nullopt;
    return bytes;
}

}  // namespace gr
