/*
 * Writes tiny clips with WriteWav and reads the file back as raw bytes to check the header fields
 * and samples at their fixed offsets. The two helpers decode little-endian numbers by hand, so the
 * checks do not depend on the machine's byte order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/WavWriter.h"
#include "engine/core/Log.h"

namespace gr {
namespace {

std::uint32_t U32(const std::vector<char>& b, std::size_t at) {
    std::uint32_t v = 0;
    // Starts at the highest byte and shifts down to the lowest. The cast stops bytes above 127
    // from being sign-extended: 80 BB 00 00 becomes 0xBB80 = 48000.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
std::int16_t S16(const std::vector<char>& b, std::size_t at) {
    // The bytes are joined as an int, and the last cast restores the sign: 01 80 becomes 0x8001 =
    // -32767.
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

TEST(WavWriter, WritesMono16BitPcmWithClipping) {
    const auto path = std::filesystem::temp_directory_path() / "gr_wavwriter_test.wav";
    ASSERT_TRUE(WriteWav(AudioClip("t", {0.0f, 0.5f, -1.0f, 2.0f}), path.string()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    ASSERT_EQ(b.size(), 44u + 8u);
    EXPECT_EQ(std::string(b.data(), 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 52 - 8 = 44.
    EXPECT_EQ(U32(b, 4), 36u + 8u);
    EXPECT_EQ(std::string(b.data() + 8, 8), "WAVEfmt ");
    EXPECT_EQ(U32(b, 24), 48000u);
    EXPECT_EQ(U32(b, 40), 8u);
    EXPECT_EQ(S16(b, 44), 0);
    // Samples are scaled by 32767 and rounded: 0.5 gives 16383.5, stored as 16384. The same scale
    // makes -1 into -32767, and 2.0 is limited to 1 first.
    EXPECT_EQ(S16(b, 46), 16384);
    EXPECT_EQ(S16(b, 48), -32767);
    EXPECT_EQ(S16(b, 50), 32767);
}

TEST(WavWriter, UnwritablePathLogsAndFails) {
    ScopedLogCapture log;
    EXPECT_FALSE(WriteWav(AudioClip("t", {0.0f}), "/nonexistent-dir/x.wav"));
    EXPECT_EQ(log.Sink().Lines().size(), 1u);
}

}  // namespace
}  // namespace gr
