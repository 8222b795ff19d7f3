/*
 * Checks that the listener's static volume is held between 0 and 1, that a NaN leaves it
 * unchanged, and that Reset restores full volume and lifts the pause.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"

namespace gr {
namespace {

TEST(AudioListener, VolumeIsClampedAndNotANumberIsRefused) {
    ScopedLogCapture log;
    AudioListener::Reset();
    AudioListener::SetVolume(1.5f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
    AudioListener::SetVolume(-2.0f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f);
    AudioListener::SetVolume(0.4f);
    // NaN compares false with everything, so range comparisons alone would not catch it; the
    // earlier 0.4 must survive.
    AudioListener::SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.4f);
    EXPECT_EQ(log.Sink().Lines().size(), 1u);
    AudioListener::SetPause(true);
    AudioListener::Reset();
    EXPECT_FALSE(AudioListener::IsPaused());
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
}

}  // namespace
}  // namespace gr
