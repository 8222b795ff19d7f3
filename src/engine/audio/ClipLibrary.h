#pragma once
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace gr {

// The game's clips by name, synthesised when a folder of parameter files is loaded.
class ClipLibrary {
public:
    // Synthesises every *.json effect file of the folder (in file-name order); a clip is named
    // after its file's stem. A file that fails logs one line and is skipped. Returns how many clips
    // loaded. With a cache folder, clips synthesised by an earlier run are read back instead
    // (ClipCache). Cached clips and music are read or synthesised only when first asked for: a
    // start-up then pays for the music of the level it opens, not for every loop. A music file or
    // cached entry found bad at that point logs its line then (a damaged entry is synthesised
    // again, never played).
    int LoadFolder(const std::string& folder, const std::string& cacheFolder = {});
    // Adds a clip, replacing one of the same name.
    void Add(AudioClip clip);
    // Null, with one log line, for a name the library does not hold. Called from one thread (a
    // clip still on disk is read here).
    ClipPtr Get(const std::string& name) const;
    // Starts reading a clip that is still on disk on a worker thread, so that the Get that follows
    // finds it read, or waits only for the rest: a music loop is megabytes, which takes
    // milliseconds to read into fresh memory. Nothing happens for a clip that is read already,
    // for an unknown name, or where no thread can be had (Get then reads it as before). Called
    // from the thread that calls Get; the worker touches nothing of the library's.
    void Prefetch(const std::string& name);
    bool Has(const std::string& name) const { return clips_.count(name) != 0 || onDisk_.count(name) != 0; }
    std::vector<std::string> Names() const;
    std::size_t Size() const { return clips_.size() + onDisk_.size(); }

private:
    struct OnDisk {
        std::string parameterFile;
        std::string cacheFolder;
        std::future<std::optional<AudioClip>> reading;  // valid once prefetched
    };
    // Reading a clip at its first use changes nothing a caller can see but the time it takes.
    mutable std::map<std::string, ClipPtr> clips_;
    mutable std::map<std::string, OnDisk> onDisk_;  // cached or music, not read yet

};

}  // namespace gr
