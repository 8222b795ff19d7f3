#include "engine/audio/ClipLibrary.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/audio/ClipCache.h"
#include "engine/core/Log.h"
#include "engine/core/WholeFile.h"

namespace gr {
namespace {

// Music takes tens of milliseconds a loop to synthesise; effects take well under one.
bool IsMusic(const std::string& path) {
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text) return false;
    const nlohmann::json params = nlohmann::json::parse(*text, nullptr, false);
    if (!params.is_object()) return false;
    const auto kind = params.find("kind");
    return kind != params.end() && kind->is_string() && *kind == "music";
}

}  // namespace

int ClipLibrary::LoadFolder(const std::string& folder, const std::string& cacheFolder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    }
    if (ec) {
        Log::Warning("ClipLibrary: cannot list {}: {}", folder, ec.message());
        return 0;
    }
    std::sort(files.begin(), files.end());
    int loaded = 0;
    ClipCache cache(cacheFolder);
    for (const auto& file : files) {
        // Music is read or synthesised at its first use, so a start-up (even the first one, with
        // nothing cached) pays only for the loop of the level it opens.
        if (cache.HasEntryFor(file.string()) || IsMusic(file.string())) {
            const std::string name = file.stem().string();
            clips_.erase(name);
            onDisk_[name] = OnDisk{file.string(), cacheFolder, {}};
            ++loaded;
            continue;
        }
        if (auto clip = cache.Load(file.string())) {
            Add(std::move(*clip));
            ++loaded;
        }
    }
    return loaded;
}

void ClipLibrary::Add(AudioClip clip) {
    std::string name = clip.Name();
    onDisk_.erase(name);
    clips_[name] = std::make_shared<const AudioClip>(std::move(clip));
}

ClipPtr ClipLibrary::Get(const std::string& name) const {
    const auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    if (const auto disk = onDisk_.find(name); disk != onDisk_.end()) {
        std::optional<AudioClip> clip = disk->second.reading.valid()
                                            ? disk->second.reading.get()
                                            : ClipCache(disk->second.cacheFolder).Load(disk->second.parameterFile);
        onDisk_.erase(disk);
        if (!clip) return nullptr;  // a bad music file, or one gone bad since; its line is logged
        return clips_[name] = std::make_shared<const AudioClip>(std::move(*clip));
    }
    Log::Warning("ClipLibrary: no clip named '{}'", name);
    return nullptr;
}

void ClipLibrary::Prefetch(const std::string& name) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)name;
#else
    const auto disk = onDisk_.find(name);
    if (disk == onDisk_.end() || disk->second.reading.valid()) return;
    try {
        // The worker gets copies of the two paths; a future that is dropped (the library gone, the
        // name replaced) waits for it first.
        disk->second.reading = std::async(std::launch::async, [file = disk->second.parameterFile,
                                                               folder = disk->second.cacheFolder] {
            ClipCache cache(folder);
            return cache.Load(file);
        });
    } catch (const std::system_error&) {
        // No thread to be had: Get reads it when asked.
    }
#endif
}

std::vector<std::string> ClipLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(Size());
    for (const auto& entry : clips_) names.push_back(entry.first);
    for (const auto& entry : onDisk_) names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace gr
