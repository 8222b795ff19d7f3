#include "engine/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace gr {
namespace {
constexpr int kChannels = 2;
constexpr Uint16 kDeviceFrames = 512;  // about 11 ms per callback
}  // namespace

SdlAudioBackend::SdlAudioBackend() : AudioBackend(kChannels) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Info("audio: no sound output ({}); playing silently", SDL_GetError());
            return;
        }
        startedSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kDeviceFrames;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants, so the mixer always sees
    // 48 kHz stereo float.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Info("audio: no sound output ({}); playing silently", SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing waits for a running callback, so the mixer is not touched after this.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (closing_.joinable()) closing_.join();
    if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::BeginClose() {
    if (device_ == 0) return;
    // Once the pause returns the callback has finished and is never called again (SDL checks the
    // pause under the lock it calls the callback with), so the mixer is ours alone from here.
    SDL_PauseAudioDevice(device_, 1);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    SDL_CloseAudioDevice(device_);  // no threads to close it on
#else
    closing_ = std::thread([device = device_] { SDL_CloseAudioDevice(device); });
#endif
    device_ = 0;
}

void SdlAudioBackend::Callback(void* user, std::uint8_t* stream, int bytes) {
    auto* self = static_cast<SdlAudioBackend*>(user);
    const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * kChannels);
    self->Mixer().Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace gr
