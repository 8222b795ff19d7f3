#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/sdl/SdlAudioBackend.h"

namespace gr {
namespace {

// SDL's dummy driver pulls from the mixer on its own thread at the device's pace, as a sound card
// would, with no sound card needed.
std::unique_ptr<SdlAudioBackend> DummyDeviceBackend() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return std::make_unique<SdlAudioBackend>();
}

ClipPtr Silence(double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * AudioClip::kSampleRate);
    return std::make_shared<const AudioClip>("silence", std::vector<float>(frames, 0.0f));
}

// Waits until the voice ends, at most `limit`; true when it did.
bool EndsWithin(AudioBackend& audio, VoiceId voice, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (audio.IsPlaying(voice) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !audio.IsPlaying(voice);
}

TEST(SdlAudioBackend, AfterBeginCloseTheDeviceNoLongerPullsAndUpdateMovesVoicesOn) {
    std::unique_ptr<SdlAudioBackend> audio = DummyDeviceBackend();
    ASSERT_TRUE(audio->HasDevice()) << SDL_GetError();

    // While the device runs, it plays a short clip to its end by itself.
    const VoiceId heard = audio->Play(Silence(0.03), 1.0f, false, false);
    EXPECT_TRUE(EndsWithin(*audio, heard, std::chrono::milliseconds(2000)));

    const VoiceId held = audio->Play(Silence(0.03), 1.0f, false, false);
    audio->BeginClose();
    EXPECT_FALSE(audio->HasDevice());
    // Several device buffers later nothing has pulled the voice on...
    EXPECT_FALSE(EndsWithin(*audio, held, std::chrono::milliseconds(150)));
    // ...and frame updates advance it as they do without a device.
    audio->Update(0.05f);
    EXPECT_FALSE(audio->IsPlaying(held));

    audio->BeginClose();  // a second call has nothing left to close
    audio.reset();        // waits for the device to be gone
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
}  // namespace gr
