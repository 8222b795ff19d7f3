/*
 * Tests glyph coverage, text measuring, quad layout and UTF-8 decoding against the real default
 * font, which the fixture loads once and shares between its tests. Most expectations are
 * relations, such as doubled size giving doubled width, so they do not tie the tests to one
 * typeface's exact metrics. The missing-file case stands outside the fixture because it needs no
 * loaded font.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Font.h"

namespace gr {
namespace {

class FontTest : public testing::Test {
protected:
    static void SetUpTestSuite() { font_ = Font::LoadDefault(GR_CONTENT_DIR); }
    static void TearDownTestSuite() { font_.reset(); }
    // A fatal failure in SetUp skips the test body, so the tests can dereference font_ without
    // checking it; the message shows which path was tried.
    void SetUp() override { ASSERT_NE(font_, nullptr) << Font::DefaultPath(GR_CONTENT_DIR); }
    static std::shared_ptr<Font> font_;
};

std::shared_ptr<Font> FontTest::font_;

TEST_F(FontTest, AtlasHoldsAsciiAndSymbols) {
    // Runs over printable ASCII from '!' to '~', leaving out the space at 32 and the control code
    // at 127.
    for (std::uint32_t c = 33; c < 127; ++c) EXPECT_TRUE(font_->HasGlyph(c)) << char(c);
    EXPECT_TRUE(font_->HasGlyph(0x00D7));
    EXPECT_TRUE(font_->HasGlyph(0x2713));
    const auto& atlas = font_->AtlasPixels();
    ASSERT_EQ(atlas.size(), std::size_t(font_->AtlasWidth() * font_->AtlasHeight()));
    std::size_t inside = 0;
    // Each comparison adds 0 or 1, so this counts texels above 128; more than 2% of the atlas must
    // be.
    for (std::uint8_t v : atlas) inside += v > 128;
    EXPECT_GT(inside, atlas.size() / 50);  // glyph interiors are present, not an empty field
}

TEST_F(FontTest, MeasureScalesWithSizeAndTakesTheWidestLine) {
    glm::vec2 a = font_->Measure("Level 12", 20.0f);
    glm::vec2 b = font_->Measure("Level 12", 40.0f);
    EXPECT_GT(a.x, 0.0f);
    EXPECT_NEAR(b.x, a.x * 2.0f, 0.01f);
    EXPECT_NEAR(b.y, a.y * 2.0f, 0.01f);
    EXPECT_NEAR(a.y, 20.0f, 0.5f);
    EXPECT_LT(font_->Measure("iii", 20).x, font_->Measure("WWW", 20).x);
    glm::vec2 two = font_->Measure("short\nmuch longer line", 20.0f);
    EXPECT_FLOAT_EQ(two.x, font_->Measure("much longer line", 20.0f).x);
    // The first line break adds one LineHeight to the height of a single line, not a second glyph
    // height.
    EXPECT_NEAR(two.y, font_->LineHeight(20.0f) + a.y, 0.01f);
    EXPECT_EQ(font_->Measure("", 20.0f), glm::vec2(0.0f));
}

TEST_F(FontTest, LayoutAlignsQuadsInTheBox) {
    std::vector<GlyphQuad> quads;
    // The two pairs are position and size: the box spans x 100 to 300 and y 50 to 110, which gives
    // the centre of 200 expected below.
    font_->LayoutInBox("A B", 30.0f, {100, 50}, {200, 60}, TextAlign::Center, VerticalAlign::Middle, quads);
    ASSERT_EQ(quads.size(), 2u);  // the blank has no quad
    float left = quads.front().min.x;
    float right = quads.back().max.x;
    EXPECT_NEAR((left + right) * 0.5f, 200.0f, 3.0f);
    float top = std::min(quads[0].min.y, quads[1].min.y);
    float bottom = std::max(quads[0].max.y, quads[1].max.y);
    EXPECT_GT(top, 50.0f - 10.0f);
    EXPECT_LT(bottom, 110.0f + 10.0f);
    for (const GlyphQuad& q : quads) {
        EXPECT_GE(q.uvMin.x, 0.0f);
        EXPECT_LE(q.uvMax.x, 1.0f);
        EXPECT_LT(q.uvMin.y, q.uvMax.y);
    }
    std::vector<GlyphQuad> rightAligned;
    font_->Layout("A", 30.0f, {300, 0}, TextAlign::Right, rightAligned);
    ASSERT_EQ(rightAligned.size(), 1u);
    EXPECT_NEAR(rightAligned[0].max.x, 300.0f, 8.0f);  // the quad's padding may overhang
    EXPECT_LT(rightAligned[0].min.x, 300.0f);
}

TEST_F(FontTest, UnknownCharactersFallBackAndUtf8IsDecoded) {
    // Seven bytes give four code points: one for 'a', two bytes for 0x00D7, three for 0x2713, and
    // 0xFF, which is never valid in UTF-8, becomes the replacement character 0xFFFD.
    std::vector<std::uint32_t> cps = DecodeUtf8("a\xC3\x97\xE2\x9C\x93\xFF");
    ASSERT_EQ(cps.size(), 4u);
    EXPECT_EQ(cps[1], 0x00D7u);
    EXPECT_EQ(cps[2], 0x2713u);
    EXPECT_EQ(cps[3], 0xFFFDu);
    // A character the atlas lacks measures like the fallback.
    EXPECT_FLOAT_EQ(font_->Measure("\xE4\xB8\xAD", 20.0f).x, font_->Measure("?", 20.0f).x);
}

TEST(Font, MissingFileIsReportedNotFatal) {
    ScopedLogCapture capture;
    EXPECT_EQ(Font::LoadFile("/nonexistent/font.ttf"), nullptr);
    EXPECT_TRUE(capture.Contains("/nonexistent/font.ttf"));
}

}  // namespace
}  // namespace gr
