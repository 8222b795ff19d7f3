/*
 * Tests PNG writing and reading by a round trip through a temporary file, along with row flipping,
 * pixel lookup and the failure paths. Failures come back as false or an empty optional and leave
 * one log line each.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/Png.h"

namespace gr {
namespace {

TEST(Png, WritesAndReadsBackTheSamePixels) {
    PixelImage image(3, 2);
    // The 24 bytes run from 0 to 253 without wrapping and are all different, so swapped channels
    // or rows would show.
    for (std::size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = std::uint8_t(i * 11);
    std::string path = testing::TempDir() + "gridrig_png_roundtrip.png";
    ASSERT_TRUE(WritePng(path, image));
    std::optional<PixelImage> back = ReadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgba, image.rgba);
    std::remove(path.c_str());
}

TEST(Png, FlipRowsSwapsTopAndBottom) {
    PixelImage image(1, 3);
    image.rgba = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    // With three rows the middle one has no partner and must stay in place.
    image.FlipRows();
    EXPECT_EQ(image.rgba, (std::vector<std::uint8_t>{3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}));
    EXPECT_EQ(image.At(0, 0), glm::vec4(3.0f / 255.0f));
    // Column 5 is outside the one-pixel width and reads as zero.
    EXPECT_EQ(image.At(5, 0), glm::vec4(0.0f));
}

TEST(Png, UnwritablePathOrEmptyImageFails) {
    ScopedLogCapture capture;
    EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", PixelImage(2, 2)));
    // The directory is writable here, so the refusal comes from the image having no pixels.
    EXPECT_FALSE(WritePng(testing::TempDir() + "empty.png", PixelImage()));
    EXPECT_FALSE(ReadPng("/nonexistent-dir/x.png").has_value());
    EXPECT_EQ(capture.Sink().Lines().size(), 3u);
}

}  // namespace
}  // namespace gr
