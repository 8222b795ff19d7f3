/*
 * Saves a baked font as one binary file and restores it: magic, key and checksum, then a body of
 * atlas size, glyph count, metrics, glyphs and pixels. Read and Write have to agree on that order,
 * because nothing in the file names its fields. Read parses into locals and fills the font only
 * after its checks pass.
 */
#include "engine/render/FontCache.h"

#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Fnv1a.h"
#include "engine/core/WholeFile.h"
#include "engine/render/Font.h"

namespace gr {
namespace fs = std::filesystem;
namespace {

// '2': the body's checksum is taken over whole words (Fnv1aWords), as is the font file in the
// key; entries of the first format are baked again once.
constexpr char kMagic[8] = {'G', 'R', 'F', 'O', 'N', 'T', '2', '\0'};

// Plain values appended to / taken from a byte buffer in the machine's byte order.
template <typename T>
void Put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Each read is bounds-checked and, on failure, changes neither the position nor the target. pos_
// never passes the size, so the subtraction can't wrap.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    template <typename T>
    bool Get(T& v) {
        if (bytes_.size() - pos_ < sizeof v) return false;
        std::memcpy(&v, bytes_.data() + pos_, sizeof v);
        pos_ += sizeof v;
        return true;
    }
    bool Take(void* dst, std::size_t n) {
        if (bytes_.size() - pos_ < n) return false;
        std::memcpy(dst, bytes_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    bool AtEnd() const { return pos_ == bytes_.size(); }

private:
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

// Chains the hashes, each one seeding the next, so that a change in any input leads to another
// entry. Needs the font's file data loaded.
std::uint64_t FontCache::Key(const Font& font, float bakeSize) const {
    std::uint64_t h = Fnv1aWords(font.data_.data(), font.data_.size());
    const std::uint32_t version = kBakeVersion;
    h = Fnv1a(&version, sizeof version, h);
    h = Fnv1a(&bakeSize, sizeof bakeSize, h);
    const auto& symbols = Font::SymbolCodepoints();
    return Fnv1a(symbols.data(), symbols.size() * sizeof(symbols[0]), h);
}

std::string FontCache::EntryPath(std::uint64_t key) const {
    return (fs::path(folder_) / fmt::format("font-{:016x}.atlas", key)).string();
}

bool FontCache::Read(Font& font, float bakeSize) const {
    if (folder_.empty()) return false;
    const std::uint64_t key = Key(font, bakeSize);
    const std::optional<std::string> file = ReadWholeFile(EntryPath(key));
    if (!file) return false;
    const std::string& bytes = *file;
    Reader r(bytes);
    char magic[8];
    std::uint64_t storedKey = 0, checksum = 0;
    if (!r.Take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return false;
    if (!r.Get(storedKey) || storedKey != key || !r.Get(checksum)) return false;
    // 24 is the magic, key and checksum at 8 bytes each; the reads above prove the file is at
    // least that long.
    if (Fnv1aWords(bytes.data() + 24, bytes.size() - 24) != checksum) return false;

    std::int32_t w = 0, h = 0;
    std::uint32_t glyphCount = 0;
    float metrics[6];
    if (!r.Get(w) || !r.Get(h) || !r.Get(glyphCount) || !r.Take(metrics, sizeof metrics)) return false;
    // The limits come before the allocation: a negative size would turn into a huge size_t, and
    // 8192 x 8192 caps the atlas at 64 MiB.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || glyphCount > 4096) return false;
    std::unordered_map<std::uint32_t, Font::Glyph> glyphs;
    for (std::uint32_t i = 0; i < glyphCount; ++i) {
        std::uint32_t cp = 0;
        Font::Glyph g;
        if (!r.Get(cp) || !r.Get(g)) return false;
        glyphs[cp] = g;
    }
    std::vector<std::uint8_t> atlas(std::size_t(w) * std::size_t(h));
    // Bytes left over mean the sizes and the contents disagree.
    if (!r.Take(atlas.data(), atlas.size()) || !r.AtEnd()) return false;

    // No check follows, so a false return has left the font as it was.
    font.glyphs_ = std::move(glyphs);
    font.atlas_ = std::move(atlas);
    font.atlasWidth_ = w;
    font.atlasHeight_ = h;
    font.bakeSize_ = metrics[0];
    font.scale_ = metrics[1];
    font.ascent_ = metrics[2];
    font.descent_ = metrics[3];
    font.lineGap_ = metrics[4];
    font.distancePerPixel_ = metrics[5];
    return true;
}

void FontCache::Write(const Font& font) const {
    if (folder_.empty()) return;
    // bakeSize_ is the clamped size Read was asked for, so the next start finds this entry.
    const std::uint64_t key = Key(font, font.bakeSize_);
    std::string body;
    Put(body, std::int32_t(font.atlasWidth_));
    Put(body, std::int32_t(font.atlasHeight_));
    Put(body, std::uint32_t(font.glyphs_.size()));
    const float metrics[6] = {font.bakeSize_, font.scale_, font.ascent_, font.descent_, font.lineGap_,
                              font.distancePerPixel_};
    body.append(reinterpret_cast<const char*>(metrics), sizeof metrics);
    for (const auto& [cp, g] : font.glyphs_) {
        Put(body, cp);
        // Glyphs are stored as raw memory. Reordering Glyph's members would pass every check in
        // Read, so it needs a new kBakeVersion.
        Put(body, g);
    }
    body.append(reinterpret_cast<const char*>(font.atlas_.data()), font.atlas_.size());

    std::string file(kMagic, sizeof kMagic);
    Put(file, key);
    Put(file, Fnv1aWords(body.data(), body.size()));
    file += body;

    std::error_code ec;
    // An error here is not checked; if the folder is missing, opening the file fails and is
    // handled below.
    fs::create_directories(folder_, ec);
    const std::string entry = EntryPath(key);
    const std::string tmp = entry + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(file.data(), std::streamsize(file.size()));
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return;
        }
    }
    // The file takes the entry's name only now, so a run stopped midway leaves a .tmp file that
    // Read never opens.
    fs::rename(tmp, entry, ec);
    if (ec) fs::remove(tmp, ec);
}

}  // namespace gr
