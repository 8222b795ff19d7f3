/*
 * Counts the recorded requests for a clip by scanning the whole list each time.
 */
#include "engine/audio/NullAudioBackend.h"

namespace gr {

int NullAudioBackend::CountOf(const std::string& clip, bool audibleOnly) const {
    int n = 0;
    for (const auto& r : played_) n += r.clip == clip && (r.audible || !audibleOnly);
    return n;
}

}  // namespace gr
