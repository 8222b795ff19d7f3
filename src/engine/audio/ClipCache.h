#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"

namespace gr {

// Synthesised clips kept on disk between runs, so that start-up does not render the music again.
// An entry is keyed by the parameter file's bytes and the synthesiser's version; an entry that is
// short, foreign or fails its checksum is treated as missing and rebuilt, never played.
class ClipCache {
public:
    // Bump whenever the synthesiser's output for the same parameters changes: stale entries are
    // otherwise played as they are.
    static constexpr std::uint32_t kSynthVersion = 1;

    // An empty folder turns the cache off (every clip is synthesised).
    explicit ClipCache(std::string folder) : folder_(std::move(folder)) {}

    // The clip for the parameter file at `path`: from the cache when a valid entry matches its
    // content, otherwise synthesised and stored. Nullopt (with the synthesiser's log line) when the
    // file cannot be read or synthesised.
    std::optional<AudioClip> Load(const std::string& path);
    // Whether an entry for the parameter file at `path` is there, matching its content and of the
    // right length, judged by its header alone: Load will most likely read it back rather than
    // synthesise (the samples' checksum is only checked by Load).
    bool HasEntryFor(const std::string& path) const;

    // Counters for the last Load calls, for benchmarks and tests.
    int hits = 0;
    int misses = 0;

private:
    struct Place {
        std::string name;
        std::string entry;
        std::uint64_t key = 0;
    };
    // Where the entry for the parameter text of `path` lives and the key it must carry.
    Place PlaceOf(const std::string& path, const std::string& text) const;
    std::optional<AudioClip> Read(const std::string& entry, const std::string& name, std::uint64_t key) const;
    void Write(const std::string& entry, const AudioClip& clip, std::uint64_t key) const;

    std::string folder_;
};

}  // namespace gr
