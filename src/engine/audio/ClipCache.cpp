#include "engine/audio/ClipCache.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/ClipSynth.h"
#include "engine/core/Fnv1a.h"
#include "engine/core/Log.h"
#include "engine/core/WholeFile.h"

namespace gr {
namespace fs = std::filesystem;
namespace {

// '2': the samples' checksum is taken over whole words (SampleChecksum); entries of the first
// format are rebuilt once.
constexpr char kMagic[8] = {'G', 'R', 'C', 'L', 'I', 'P', '2', '\0'};

// The header is written field by field in the machine's byte order; a cache folder is never shared
// between machines, and an entry from another byte order fails the magic or the checksum anyway.
struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t sampleRate;
    std::uint64_t key;
    std::uint64_t frames;
    std::uint64_t checksum;
    std::uint32_t loopable;
    std::uint32_t reserved;
};

std::uint64_t SampleChecksum(const std::vector<float>& samples) {
    return Fnv1aWords(samples.data(), samples.size() * sizeof(float));
}

// Ours, for this key, and of a length worth reading: a clip longer than ten minutes is refused
// before anything is allocated for it.
bool HeaderMatches(const Header& h, std::uint64_t key) {
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != ClipCache::kSynthVersion || h.key != key) return false;
    return h.sampleRate != 0 && h.frames <= std::uint64_t(h.sampleRate) * 600;
}

}  // namespace

ClipCache::Place ClipCache::PlaceOf(const std::string& path, const std::string& text) const {
    const std::uint32_t version = kSynthVersion;
    Place place;
    place.key = Fnv1a(text.data(), text.size(), Fnv1a(&version, sizeof version));
    place.name = fs::path(path).stem().string();
    place.entry = (fs::path(folder_) / (place.name + ".clip")).string();
    return place;
}

std::optional<AudioClip> ClipCache::Load(const std::string& path) {
    if (folder_.empty()) return ClipSynth::FromFile(path);
    const auto text = ReadWholeFile(path);
    if (!text) return ClipSynth::FromFile(path);  // logs the read failure
    const Place place = PlaceOf(path, *text);
    if (auto cached = Read(place.entry, place.name, place.key)) {
        ++hits;
        return cached;
    }
    ++misses;
    auto clip = ClipSynth::FromText(*text, path);
    if (clip) Write(place.entry, *clip, place.key);
    return clip;
}

bool ClipCache::HasEntryFor(const std::string& path) const {
    if (folder_.empty()) return false;
    const auto text = ReadWholeFile(path);
    if (!text) return false;
    const Place place = PlaceOf(path, *text);
    std::ifstream in(place.entry, std::ios::binary);
    Header h{};
    if (!in || !in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
    if (!HeaderMatches(h, place.key)) return false;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(place.entry, ec);
    return !ec && size == sizeof h + h.frames * sizeof(float);
}

std::optional<AudioClip> ClipCache::Read(const std::string& entry, const std::string& name, std::uint64_t key) const {
    std::ifstream in(entry, std::ios::binary);
    if (!in) return std::nullopt;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
    if (!HeaderMatches(h, key)) return std::nullopt;
    std::vector<float> samples(static_cast<std::size_t>(h.frames));
    if (!in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(float))))
        return std::nullopt;
    if (in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    if (SampleChecksum(samples) != h.checksum) {
        Log::Warning("audio clip '{}': cached samples are damaged; synthesising again", name);
        return std::nullopt;
    }
    return AudioClip(name, std::move(samples), int(h.sampleRate), h.loopable != 0);
}

void ClipCache::Write(const std::string& entry, const AudioClip& clip, std::uint64_t key) const {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kSynthVersion;
    h.sampleRate = std::uint32_t(clip.SampleRate());
    h.key = key;
    h.frames = clip.FrameCount();
    h.checksum = SampleChecksum(clip.Samples());
    h.loopable = clip.Loopable() ? 1 : 0;
    // Written beside the entry and renamed over it, so a reader never sees half an entry.
    const std::string tmp = entry + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(clip.Samples().data()),
                  std::streamsize(clip.Samples().size() * sizeof(float)));
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return;  // a cache that cannot be written only costs time
        }
    }
    fs::rename(tmp, entry, ec);
    if (ec) fs::remove(tmp, ec);
}

}  // namespace gr
