/*
 * Fills a name-to-clip map from a folder of .json files and hands out shared pointers to its
 * clips. LoadFolder lists and sorts the files, passes each through one ClipCache and stores the
 * results with Add; Get and Names only read the map.
 */
#include "engine/audio/ClipLibrary.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/audio/ClipCache.h"
#include "engine/core/Log.h"

namespace gr {

int ClipLibrary::LoadFolder(const std::string& folder, const std::string& cacheFolder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    }
    // An error part way through the listing lands here too, so a partly listed folder loads
    // nothing.
    if (ec) {
        Log::Warning("ClipLibrary: cannot list {}: {}", folder, ec.message());
        return 0;
    }
    std::sort(files.begin(), files.end());
    int loaded = 0;
    ClipCache cache(cacheFolder);
    for (const auto& file : files) {
        if (auto clip = cache.Load(file.string())) {
            Add(std::move(*clip));
            ++loaded;
        }
    }
    return loaded;
}

void ClipLibrary::Add(AudioClip clip) {
    // The name is copied out before the next line moves the clip away.
    std::string name = clip.Name();
    clips_[name] = std::make_shared<const AudioClip>(std::move(clip));
}

ClipPtr ClipLibrary::Get(const std::string& name) const {
    const auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    Log::Warning("ClipLibrary: no clip named '{}'", name);
    return nullptr;
}

std::vector<std::string> ClipLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(clips_.size());
    for (const auto& entry : clips_) names.push_back(entry.first);
    return names;
}

}  // namespace gr
