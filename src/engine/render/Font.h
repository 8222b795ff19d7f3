#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

struct stbtt_fontinfo;

namespace gr {

enum class TextAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// One glyph placed on screen: pixel rectangle (y down) and its rectangle in the atlas (0..1).
struct GlyphQuad {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

// A TrueType font baked once into a single-channel signed-distance atlas: printable ASCII and a
// few symbols. Any size draws from the same atlas; the distance field keeps edges sharp and
// gives outlines for free. "size" is the pixel height from the lowest descender to the highest
// ascender. Needs no graphics context.
class Font {
public:
    ~Font();

    // Null (and one log line) when the file is missing or not a font. With a cache folder the baked
    // atlas of an earlier run is read back instead of baked again (FontCache).
    static std::shared_ptr<Font> LoadFile(const std::string& path, float bakeSize = 48.0f,
                                          const std::string& cacheFolder = {});
    // The game's font inside a content folder (the host's; tests use the source tree's).
    static std::shared_ptr<Font> LoadDefault(const std::string& contentDir);
    static std::string DefaultPath(const std::string& contentDir);

    // Width of the widest line and height of the block of lines ('\n' separates lines).
    glm::vec2 Measure(std::string_view utf8, float size) const;
    float LineHeight(float size) const;
    float Ascent(float size) const;  // baseline below the top of a line
    float BlockHeight(int lines, float size) const;

    // Quads for `text` whose anchor point is `origin`: the top of the first line, and its left
    // end, centre or right end as `align` says. Characters without a glyph draw as '?'.
    void Layout(std::string_view utf8, float size, glm::vec2 origin, TextAlign align, std::vector<GlyphQuad>& out) const;
    // Quads for `text` aligned inside the box [boxMin, boxMin + boxSize].
    void LayoutInBox(std::string_view utf8, float size, glm::vec2 boxMin, glm::vec2 boxSize, TextAlign align,
                     VerticalAlign vertical, std::vector<GlyphQuad>& out) const;

    bool HasGlyph(std::uint32_t codepoint) const { return glyphs_.count(codepoint) != 0; }
    std::size_t GlyphCount() const { return glyphs_.size(); }

    int AtlasWidth() const { return atlasWidth_; }
    int AtlasHeight() const { return atlasHeight_; }
    const std::vector<std::uint8_t>& AtlasPixels() const { return atlas_; }
    float BakeSize() const { return bakeSize_; }
    // Atlas value change per atlas pixel of distance (0.5 is the edge); with BakeSize it turns an
    // outline width on screen into an atlas threshold.
    float DistancePerPixel() const { return distancePerPixel_; }
    // Outline width in screen pixels at `size`, as an offset of the 0.5 edge threshold.
    float OutlineThreshold(float outlinePixels, float size) const;

    // The characters baked besides printable ASCII.
    static const std::vector<std::uint32_t>& SymbolCodepoints();

private:
    friend class FontCache;
    struct Glyph {
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
        glm::vec2 offset{0.0f};  // pen on the baseline -> top-left of the quad, bake pixels
        glm::vec2 size{0.0f};  // bake pixels; zero for blanks
        float advance = 0.0f;
    };

    Font() = default;
    bool Bake(float bakeSize);
    const Glyph* Find(std::uint32_t codepoint) const;
    float Kern(std::uint32_t a, std::uint32_t b) const;
    float LineWidth(std::string_view line, float size) const;

    std::vector<unsigned char> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
    std::vector<std::uint8_t> atlas_;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    float bakeSize_ = 0.0f;
    float scale_ = 0.0f;  // font units -> bake pixels
    float ascent_ = 0.0f;  // bake pixels
    float descent_ = 0.0f;  // bake pixels, negative
    float lineGap_ = 0.0f;
    float distancePerPixel_ = 0.0f;
};

// Decodes UTF-8; malformed bytes come out as U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(std::string_view text);

}  // namespace gr
