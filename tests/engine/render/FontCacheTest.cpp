/*
 * Checks that a font loaded through an on-disk cache equals one baked with no cache directory. One
 * load fills an empty directory, a second finds it filled, and two more follow after the stored
 * file is altered and then cut short. Each result is compared with the uncached bake by atlas,
 * metrics and laid-out quads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Font.h"

namespace gr {
namespace {
namespace fs = std::filesystem;

std::vector<GlyphQuad> Lay(const Font& f) {
    std::vector<GlyphQuad> quads;
    f.Layout("LEVEL 12 x3", 40.0f, {10.0f, 20.0f}, TextAlign::Center, quads);
    return quads;
}

void ExpectSame(const Font& a, const Font& b) {
    EXPECT_EQ(a.AtlasWidth(), b.AtlasWidth());
    EXPECT_EQ(a.AtlasHeight(), b.AtlasHeight());
    EXPECT_EQ(a.AtlasPixels(), b.AtlasPixels());
    EXPECT_EQ(a.GlyphCount(), b.GlyphCount());
    EXPECT_EQ(a.LineHeight(30.0f), b.LineHeight(30.0f));
    const auto qa = Lay(a), qb = Lay(b);
    ASSERT_EQ(qa.size(), qb.size());
    for (std::size_t i = 0; i < qa.size(); ++i) {
        EXPECT_EQ(qa[i].min, qb[i].min);
        EXPECT_EQ(qa[i].uvMax, qb[i].uvMax);
    }
}

TEST(FontCacheTest, CachedAtlasMatchesAFreshBakeAndDamageIsBakedAgain) {
    const fs::path dir = fs::temp_directory_path() / "gr_fontcache";
    fs::remove_all(dir);
    // Passes neither size nor directory, so matching the 48.0f loads depends on the default size
    // giving the same bake.
    const auto baked = Font::LoadFile(Font::DefaultPath(GR_CONTENT_DIR));
    const auto first = Font::LoadFile(Font::DefaultPath(GR_CONTENT_DIR), 48.0f, dir.string());
    ASSERT_TRUE(baked && first);
    ASSERT_FALSE(fs::is_empty(dir));
    // Directory order is unspecified, so the first file found is taken as the cache entry; the
    // check above keeps an end iterator from being dereferenced.
    const fs::path entry = fs::directory_iterator(dir)->path();

    const auto cached = Font::LoadFile(Font::DefaultPath(GR_CONTENT_DIR), 48.0f, dir.string());
    ASSERT_TRUE(cached);
    ExpectSame(*baked, *cached);

    {  // a flipped atlas byte fails the checksum
        // Opening with both in and out keeps the existing bytes, where out alone would truncate
        // the file.
        std::fstream f(entry, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-100, std::ios::end);
        f.put('\x01');
    }
    const auto rebaked = Font::LoadFile(Font::DefaultPath(GR_CONTENT_DIR), 48.0f, dir.string());
    ASSERT_TRUE(rebaked);
    ExpectSame(*baked, *rebaked);

    fs::resize_file(entry, 40);
    const auto fromShort = Font::LoadFile(Font::DefaultPath(GR_CONTENT_DIR), 48.0f, dir.string());
    ASSERT_TRUE(fromShort);
    ExpectSame(*baked, *fromShort);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gr
