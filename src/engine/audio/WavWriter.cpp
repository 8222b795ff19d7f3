/*
 * Builds the whole file in memory, a 44-byte header followed by the samples, and writes it with
 * one call. The Put helpers append low byte first whatever the host's byte order, so the order of
 * calls in WriteWav is the file's layout.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/Log.h"

namespace gr {
namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool WriteWav(const AudioClip& clip, const std::string& path) {
    const auto dataBytes = static_cast<std::uint32_t>(clip.FrameCount() * 2);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // The size counts what follows this field, 8 bytes less than the file. With 100 frames the
    // data is 200 bytes, this field 236 and the file 244.
    PutU32(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutU32(bytes, 16);
    PutU16(bytes, 1);  // integer PCM
    PutU16(bytes, 1);  // mono
    PutU32(bytes, static_cast<std::uint32_t>(clip.SampleRate()));
    PutU32(bytes, static_cast<std::uint32_t>(clip.SampleRate()) * 2);
    PutU16(bytes, 2);
    PutU16(bytes, 16);
    PutTag(bytes, "data");
    PutU32(bytes, dataBytes);
    for (float s : clip.Samples()) {
        const float c = std::clamp(s, -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: -1 becomes -32767, stored as the bits 0x8001.
        PutU16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
    }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        Log::Warning("WriteWav: cannot open '{}' for writing", path);
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered data and can fail after a good fwrite, so both results count. It
    // also runs after a short write, to release the handle.
    const bool closed = std::fclose(file) == 0;
    if (!ok || !closed) Log::Warning("WriteWav: writing '{}' failed", path);
    return ok && closed;
}

}  // namespace gr
