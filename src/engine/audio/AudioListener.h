#pragma once

namespace gr {

// The one ear of the game: a pause flag and a master volume that apply to every source, music
// included. Class-wide on purpose, so the setting survives scene loads. Set on the main thread;
// the device thread reads it while mixing.
class AudioListener {
public:
    // While paused every voice is silent and held where it was; it resumes from there.
    static void SetPause(bool paused);
    static bool IsPaused();
    // Clamped to 0..1; a value that is not a number is ignored with one log line.
    static void SetVolume(float volume);
    static float Volume();
    // Program-start state (not paused, volume 1), for tests.
    static void Reset();
    // Whether a sound started now could be heard at the given voice volume.
    static bool Audible(float voiceVolume);
};

}  // namespace gr
