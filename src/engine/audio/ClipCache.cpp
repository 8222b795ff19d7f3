#include "engine/audio/ClipCache.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/ClipSynth.h"
#include "engine/core/Fnv1a.h"
#include "engine/core/Log.h"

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

// Four interleaved FNV-1a lanes over 64-bit words, folded with the tail bytes at the end. The
// music loops are megabytes of samples, and a byte-at-a-time hash of them took longer than
// reading them; any changed word still changes its lane.
std::uint64_t SampleChecksum(const std::vector<float>& samples) {
    constexpr std::uint64_t kPrime = 1099511628211ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(samples.data());
    const std::size_t size = samples.size() * sizeof(float);
    std::uint64_t lanes[4] = {Fnv1a(nullptr, 0), Fnv1a("1", 1), Fnv1a("2", 1), Fnv1a("3", 1)};
    std::size_t i = 0;
    for (; i + sizeof lanes <= size; i += sizeof lanes) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i + std::size_t(k) * sizeof word, sizeof word);
            lanes[k] = (lanes[k] ^ word) * kPrime;
        }
    }
    return Fnv1a(bytes + i, size - i, Fnv1a(lanes, sizeof lanes));
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<AudioClip> ClipCache::Load(const std::string& path) {
    if (folder_.empty()) return ClipSynth::FromFile(path);
    const auto text = ReadFile(path);
    if (!text) return ClipSynth::FromFile(path);  // logs the read failure
    const std::uint32_t version = kSynthVersion;
    const std::uint64_t key = Fnv1a(text->data(), text->size(), Fnv1a(&version, sizeof version));
    const std::string name = fs::path(path).stem().string();
    const std::string entry = (fs::path(folder_) / (name + ".clip")).string();
    if (auto cached = Read(entry, name, key)) {
        ++hits;
        return cached;
    }
    ++misses;
    auto clip = ClipSynth::FromFile(path);
    if (clip) Write(entry, *clip, key);
    return clip;
}

std::optional<AudioClip> ClipCache::Read(const std::string& entry, const std::string& name, std::uint64_t key) const {
    std::ifstream in(entry, std::ios::binary);
    if (!in) return std::nullopt;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kSynthVersion || h.key != key) return std::nullopt;
    // A clip longer than ten minutes is not ours: refuse before allocating for it.
    if (h.sampleRate == 0 || h.frames > std::uint64_t(h.sampleRate) * 600) return std::nullopt;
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
