#pragma once
#include <cstdint>
#include <string>

namespace gr {

class Font;

// A font's baked distance-field atlas kept on disk between runs: baking every glyph is most of the
// font's start-up cost. An entry is keyed by the font file's bytes, the bake size, the glyph set
// and the baker's version; a short, foreign or damaged entry is ignored and baked again.
class FontCache {
public:
    // Bump whenever baking changes for the same font and size.
    static constexpr std::uint32_t kBakeVersion = 1;

    // An empty folder turns the cache off.
    explicit FontCache(std::string folder) : folder_(std::move(folder)) {}

    // Fills `font` (its file data already loaded) from a matching entry; false leaves it untouched.
    bool Read(Font& font, float bakeSize) const;
    // Stores a freshly baked font; failures only cost the next start its time.
    void Write(const Font& font) const;

private:
    std::uint64_t Key(const Font& font, float bakeSize) const;
    std::string EntryPath(std::uint64_t key) const;

    std::string folder_;
};

}  // namespace gr
