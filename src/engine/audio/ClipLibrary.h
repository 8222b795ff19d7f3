#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace gr {

// The game's clips by name, synthesised when a folder of parameter files is loaded.
class ClipLibrary {
public:
    // Synthesises every *.json file of the folder (in file-name order); a clip is named after its
    // file's stem. A file that fails logs one line and is skipped. Returns how many clips loaded.
    // With a cache folder, clips synthesised by an earlier run are read back instead (ClipCache).
    int LoadFolder(const std::string& folder, const std::string& cacheFolder = {});
    // Adds a clip, replacing one of the same name.
    void Add(AudioClip clip);
    // Null, with one log line, for a name the library does not hold.
    ClipPtr Get(const std::string& name) const;
    bool Has(const std::string& name) const { return clips_.count(name) != 0; }
    std::vector<std::string> Names() const;
    std::size_t Size() const { return clips_.size(); }

private:
    std::map<std::string, ClipPtr> clips_;
};

}  // namespace gr
