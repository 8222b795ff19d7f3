#pragma once
#include <cstdint>
#include <thread>

#include "engine/audio/AudioBackend.h"

namespace gr {

// Plays the mixer through the system's default output device at 48 kHz, stereo float; the
// device's callback thread is the only other thread that touches the mixer. When no device opens
// (headless, no sound card) it says so in one log line and carries on like the null backend:
// voices still advance with Update, silently.
class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;

    bool HasDevice() const override { return device_ != 0; }
    // SDL's close sleeps two device buffers (about 20 ms) to let the sound drain, and up to one
    // more for the buffer being played: a shutdown closes the window meanwhile.
    void BeginClose() override;

private:
    static void Callback(void* user, std::uint8_t* stream, int bytes);

    std::uint32_t device_ = 0;
    std::thread closing_;  // the device being closed, after BeginClose
    bool startedSubsystem_ = false;
};

}  // namespace gr
