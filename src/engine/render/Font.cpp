/*
 * Turns a TrueType file into a glyph table and one distance-field atlas, then places text from
 * them. LoadFile takes both from FontCache when an entry matches, and otherwise runs Bake and
 * stores the result. Metrics stay in bake pixels, so measuring and layout scale by size /
 * bakeSize_. Kerning is still read from the font data during layout, so data_ and info_ must live
 * as long as the font, even after a cache hit.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "engine/core/Log.h"
#include "engine/core/WholeFile.h"
#include "engine/render/FontCache.h"

namespace gr {
namespace {

constexpr int kPadding = 8;  // atlas pixels of distance field around each glyph
constexpr unsigned char kOnEdge = 128;
constexpr int kAtlasWidth = 512;
constexpr std::uint32_t kFallback = '?';

// Text is measured and laid out every frame: lines and code points are walked in place, with
// nothing collected on the heap.
template <typename Fn>
void ForEachLine(std::string_view text, Fn fn) {
    // Empty text still gives one call, and a trailing newline gives a last empty line: "a\n" is
    // visited as "a" and "".
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            fn(text.substr(start));
            return;
        }
        fn(text.substr(start, nl - start));
        start = nl + 1;
    }
}

// Malformed bytes come out as U+FFFD, one per byte.
template <typename Fn>
void ForEachCodepoint(std::string_view text, Fn fn) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            fn(std::uint32_t(c));
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        }
        // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of
        // the text fails before it is read.
        bool ok = extra > 0 && i + extra < text.size();
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            ok = (cc & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            fn(std::uint32_t(0xFFFD));
            // Only the bad byte is skipped, so a valid character right after it is still decoded.
            ++i;
            continue;
        }
        fn(cp);
        i += extra + 1;
    }
}

}  // namespace

std::vector<std::uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<std::uint32_t> out;
    out.reserve(text.size());
    ForEachCodepoint(text, [&](std::uint32_t cp) { out.push_back(cp); });
    return out;
}

// The list is hashed into the cache key, order included, so adding or moving a symbol makes older
// entries miss.
const std::vector<std::uint32_t>& Font::SymbolCodepoints() {
    static const std::vector<std::uint32_t> symbols = {
        0x00D7,  // multiplication sign, for "x2"
        0x00B0, 0x00A9, 0x00B7, 0x2022, 0x2026, 0x20AC,
        0x2190, 0x2191, 0x2192, 0x2193,  // arrows
        0x2713, 0x2717, 0x2605, 0x2665, 0x266A,  // check, cross, star, heart, note
        0xFFFD,
    };
    return symbols;
}

// Defined here because unique_ptr needs the complete stbtt_fontinfo to delete it, and the header
// only forward-declares it.
Font::~Font() = default;

std::string Font::DefaultPath(const std::string& contentDir) { return contentDir + "/fonts/DejaVuSans.ttf"; }

std::shared_ptr<Font> Font::LoadDefault(const std::string& contentDir) { return LoadFile(DefaultPath(contentDir)); }

std::shared_ptr<Font> Font::LoadFile(const std::string& path, float bakeSize, const std::string& cacheFolder) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        Log::Error("Font: cannot open {}", path);
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    // info_ will point into these bytes, so data_ must not be resized or replaced once the font is
    // initialised.
    font->data_.assign(bytes->begin(), bytes->end());
    font->info_ = std::make_unique<stbtt_fontinfo>();
    int offset = stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
    if (font->data_.size() < 12 || offset < 0 || !stbtt_InitFont(font->info_.get(), font->data_.data(), offset)) {
        Log::Error("Font: {} is not a TrueType font", path);
        return nullptr;
    }
    // Clamped before the lookup so that Read's key and the one Write derives from bakeSize_ agree:
    // a request for 200 is looked up, baked and stored as 128.
    bakeSize = std::clamp(bakeSize, 8.0f, 128.0f);
    FontCache cache(cacheFolder);
    if (cache.Read(*font, bakeSize)) return font;
    if (!font->Bake(bakeSize)) {
        Log::Error("Font: baking {} failed", path);
        return nullptr;
    }
    cache.Write(*font);
    return font;
}

// Packs glyphs left to right in rows, recording positions first and copying pixels only once the
// last row fixes the atlas height. Returns false when the font lacks the fallback character.
bool Font::Bake(float bakeSize) {
    bakeSize_ = bakeSize;
    scale_ = stbtt_ScaleForPixelHeight(info_.get(), bakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info_.get(), &ascent, &descent, &gap);
    ascent_ = float(ascent) * scale_;
    descent_ = float(descent) * scale_;
    lineGap_ = float(gap) * scale_;
    // With 128 on the edge and 8 pixels of padding, the value changes by 16 per pixel and reaches
    // 0 at the padding's outer border; on a 0..1 scale that is 16 / 255, about 0.063.
    const float distScale = float(kOnEdge) / float(kPadding);
    distancePerPixel_ = distScale / 255.0f;

    std::vector<std::uint32_t> codepoints;
    for (std::uint32_t c = 32; c < 127; ++c) codepoints.push_back(c);
    for (std::uint32_t c : SymbolCodepoints()) codepoints.push_back(c);

    struct Bitmap {
        std::uint32_t cp;
        unsigned char* pixels;
        int w, h, x, y;
    };
    std::vector<Bitmap> bitmaps;
    int penX = 1, penY = 1, rowHeight = 0;
    for (std::uint32_t cp : codepoints) {
        // Missing characters are left out so that Find answers with '?' for them. A space is kept
        // regardless, for its advance.
        if (cp != ' ' && stbtt_FindGlyphIndex(info_.get(), int(cp)) == 0) continue;
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(info_.get(), int(cp), &advance, &lsb);
        Glyph g;
        g.advance = float(advance) * scale_;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf =
            stbtt_GetCodepointSDF(info_.get(), scale_, int(cp), kPadding, kOnEdge, distScale, &w, &h, &xoff, &yoff);
        if (sdf != nullptr && w > 0 && h > 0) {
            // One empty pixel separates neighbours. At penX 460 a glyph 60 wide would need 521
            // columns, so it opens a new row.
            if (penX + w + 1 > kAtlasWidth) {
                penX = 1;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            bitmaps.push_back({cp, sdf, w, h, penX, penY});
            g.offset = glm::vec2(float(xoff), float(yoff));
            g.size = glm::vec2(float(w), float(h));
            g.uvMin = glm::vec2(float(penX), float(penY));  // pixels until the atlas height is known
            g.uvMax = g.uvMin + g.size;
            penX += w + 1;
            rowHeight = std::max(rowHeight, h);
        } else if (sdf != nullptr) {
            stbtt_FreeSDF(sdf, nullptr);
        }
        glyphs_[cp] = g;
    }
    atlasWidth_ = kAtlasWidth;
    // Doubles from 64 until the last row and one spare pixel fit: penY 100 with a row 60 high
    // needs 161 and gets 256.
    atlasHeight_ = 64;
    while (atlasHeight_ < penY + rowHeight + 1) atlasHeight_ *= 2;
    atlas_.assign(std::size_t(atlasWidth_) * std::size_t(atlasHeight_), 0);
    for (const Bitmap& b : bitmaps) {
        for (int row = 0; row < b.h; ++row) {
            std::copy_n(b.pixels + row * b.w, b.w, atlas_.begin() + (b.y + row) * atlasWidth_ + b.x);
        }
        stbtt_FreeSDF(b.pixels, nullptr);
    }
    const glm::vec2 atlasSize{float(atlasWidth_), float(atlasHeight_)};
    for (auto& [cp, g] : glyphs_) {
        g.uvMin /= atlasSize;
        g.uvMax /= atlasSize;
    }
    return glyphs_.count(kFallback) != 0;
}

const Font::Glyph* Font::Find(std::uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return &it->second;
    it = glyphs_.find(kFallback);
    return it != glyphs_.end() ? &it->second : nullptr;
}

float Font::Kern(std::uint32_t a, std::uint32_t b) const {
    return float(stbtt_GetCodepointKernAdvance(info_.get(), int(a), int(b))) * scale_;
}

float Font::LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size / bakeSize_; }

float Font::Ascent(float size) const { return ascent_ * size / bakeSize_; }

// The gap counts between lines but not after the last. With ascent_ 36, descent_ -12, lineGap_ 6
// and a bake size of 48, three lines at size 24 give 2 * 27 + 24 = 78.
float Font::BlockHeight(int lines, float size) const {
    if (lines <= 0) return 0.0f;
    return float(lines - 1) * LineHeight(size) + (ascent_ - descent_) * size / bakeSize_;
}

float Font::OutlineThreshold(float outlinePixels, float size) const {
    // The floor on size avoids a division by zero. Two screen pixels at size 24, baked at 48, are
    // 4 atlas pixels and an offset of about 0.25.
    float atlasPixels = outlinePixels * bakeSize_ / std::max(size, 1e-3f);
    // The cap keeps a threshold lowered from 0.5 by this offset above zero, the value of empty
    // atlas space.
    return std::min(atlasPixels * distancePerPixel_, 0.45f);
}

// Sums in bake pixels and scales once at the end. The steps mirror the pen movement in Layout; if
// the two differ, centred and right-aligned lines shift.
float Font::LineWidth(std::string_view line, float size) const {
    float width = 0.0f;
    std::uint32_t prev = 0;
    ForEachCodepoint(line, [&](std::uint32_t cp) {
        const Glyph* g = Find(cp);
        if (g == nullptr) return;
        if (prev != 0) width += Kern(prev, cp);
        width += g->advance;
        prev = cp;
    });
    return width * size / bakeSize_;
}

glm::vec2 Font::Measure(std::string_view utf8, float size) const {
    // ForEachLine would count empty text as one line and give it a height.
    if (utf8.empty()) return glm::vec2(0.0f);
    float width = 0.0f;
    int lines = 0;
    ForEachLine(utf8, [&](std::string_view line) {
        width = std::max(width, LineWidth(line, size));
        ++lines;
    });
    return glm::vec2(width, BlockHeight(lines, size));
}

void Font::Layout(std::string_view utf8, float size, glm::vec2 origin, TextAlign align,
                  std::vector<GlyphQuad>& out) const {
    const float k = size / bakeSize_;
    float baseline = origin.y + ascent_ * k;
    ForEachLine(utf8, [&](std::string_view line) {
        float width = LineWidth(line, size);
        float pen = origin.x - (align == TextAlign::Center ? width * 0.5f : align == TextAlign::Right ? width : 0.0f);
        std::uint32_t prev = 0;
        ForEachCodepoint(line, [&](std::uint32_t cp) {
            const Glyph* g = Find(cp);
            if (g == nullptr) return;
            if (prev != 0) pen += Kern(prev, cp) * k;
            // Blanks have zero size: they draw no quad but still move the pen.
            if (g->size.x > 0.0f) {
                GlyphQuad q;
                q.min = glm::vec2(pen + g->offset.x * k, baseline + g->offset.y * k);
                q.max = q.min + g->size * k;
                q.uvMin = g->uvMin;
                q.uvMax = g->uvMax;
                out.push_back(q);
            }
            pen += g->advance * k;
            prev = cp;
        });
        baseline += LineHeight(size);
    });
}

// Moves the anchor to the matching edge or middle of the box and leaves the rest to Layout.
// Nothing is wrapped or cut: text 40 high, centred in a box 30 high, starts 5 pixels above it.
void Font::LayoutInBox(std::string_view utf8, float size, glm::vec2 boxMin, glm::vec2 boxSize, TextAlign align,
                       VerticalAlign vertical, std::vector<GlyphQuad>& out) const {
    float height = Measure(utf8, size).y;
    glm::vec2 origin = boxMin;
    if (align == TextAlign::Center) origin.x += boxSize.x * 0.5f;
    if (align == TextAlign::Right) origin.x += boxSize.x;
    if (vertical == VerticalAlign::Middle) origin.y += (boxSize.y - height) * 0.5f;
    if (vertical == VerticalAlign::Bottom) origin.y += boxSize.y - height;
    Layout(utf8, size, origin, align, out);
}

}  // namespace gr
