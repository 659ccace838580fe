/*
 * Checks the built-in sounds, the mixer, and how errors are reported. Most tests never open an
 * output: they register clips, start voices with Play and pull samples with Mix, so results do not
 * depend on a sound card. The last test does open one and watches what reaches stderr.
 */
#include "platform_gfx/AudioDevice.h"

#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using platform_gfx::AudioDevice;
using platform_gfx::SoundClip;

namespace {

// Largest absolute sample, or 0 for an empty buffer.
float Peak(const std::vector<float>& buffer) {
    float peak = 0;
    for (float v : buffer) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

TEST(AudioDevice, SynthesizedSoundsAreShortAndAudible) {
    for (const SoundClip& clip : {SoundClip::Hit(), SoundClip::Coin(), SoundClip::Button()}) {
        EXPECT_GT(clip.Seconds(), 0.03f);
        EXPECT_LT(clip.Seconds(), 0.5f);
        EXPECT_GT(Peak(clip.samples), 0.1f);
        EXPECT_LE(Peak(clip.samples), 1.0f);
    }
}

TEST(AudioDevice, MixesPlayingVoicesUnderTheMasterVolumeUntilTheyEnd) {
    AudioDevice device; // no output device: mixed by hand
    SoundClip clip;
    clip.samples.assign(1000, 0.5f);
    device.Register("tone", clip);
    ASSERT_TRUE(device.Play("tone", 0.5f));
    // Mix counts frames, and a frame holds a left and a right sample.
    std::vector<float> out(2 * 600);
    device.Mix(out.data(), 600);
    // 0.5 x 0.5 = 0.25 goes through tanh, which keeps the output between -1 and 1.
    EXPECT_NEAR(out[0], std::tanh(0.25f), 1e-6f); // clip x voice volume, both channels
    EXPECT_NEAR(out[1], std::tanh(0.25f), 1e-6f);
    EXPECT_EQ(device.ActiveVoices(), 1);

    device.SetMasterVolume(0);
    // Voices advance even at volume 0, so this one ends. The buffer still held sound from the
    // first call, so a peak of 0 also shows that Mix overwrites it.
    device.Mix(out.data(), 600); // the remaining 400 samples, silent
    EXPECT_EQ(Peak(out), 0);
    EXPECT_EQ(device.ActiveVoices(), 0);
}

TEST(AudioDevice, ManyVoicesKeepTheNewestAndStayInRange) {
    AudioDevice device;
    device.RegisterDefaultSounds();
    for (size_t i = 0; i < AudioDevice::kMaxVoices + 5; ++i) {
        device.Play("hit");
    }
    EXPECT_EQ(device.ActiveVoices(), static_cast<int>(AudioDevice::kMaxVoices));
    std::vector<float> out(2 * 512);
    device.Mix(out.data(), 512);
    EXPECT_GT(Peak(out), 0.1f);
    EXPECT_LE(Peak(out), 1.0f);
}

TEST(AudioDevice, UnknownSoundsWarnOnceAndPlayNothing) {
    testsupport::LogCapture log;
    AudioDevice device;
    EXPECT_FALSE(device.Play("boom"));
    EXPECT_FALSE(device.Play("boom"));
    EXPECT_EQ(device.ActiveVoices(), 0);
    EXPECT_EQ(log.Count("No sound named 'boom'; it is not played"), 1);
}

TEST(AudioDevice, MissingWavFileIsReported) {
    SoundClip clip;
    std::string error;
    EXPECT_FALSE(SoundClip::LoadWav("/nonexistent/sound.wav", clip, error));
    EXPECT_NE(error.find("/nonexistent/sound.wav"), std::string::npos);
}

// Opening the output (wherever this runs: with a sound card or without one) writes nothing to the
// terminal but through the log; a failure is the one "Sound is off" line.
TEST(AudioDevice, OpeningTheOutputWritesNothingOfItsOwnToTheTerminal) {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    // Redirects the descriptor itself, which also catches text that libraries write straight to
    // stderr.
    dup2(fileno(sink), STDERR_FILENO);
    std::string error;
    {
        // The inner scope destroys the device before stderr is put back, so output from closing it
        // is caught as well.
        AudioDevice device;
        if (!device.Open(error)) {
            EXPECT_EQ(error.rfind("Sound is off", 0), 0u) << error;
        }
    }
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::rewind(sink);
    std::string written;
    // Kept as an int so that EOF differs from a 0xFF byte.
    for (int c = std::fgetc(sink); c != EOF; c = std::fgetc(sink)) {
        written += static_cast<char>(c);
    }
    std::fclose(sink);
    EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
}

} // namespace
