#pragma once
#include <string>

#include "engine/audio/AudioClip.h"

namespace gr {

// Writes the clip as a mono 16-bit PCM WAV file, for listening to synthesised clips while tuning
// their parameter files. Samples beyond -1..1 are clipped. Returns false (and logs one line) when
// the file cannot be written.
bool WriteWav(const AudioClip& clip, const std::string& path);

}  // namespace gr
