#pragma once
// A short sound held in memory: mono 32-bit float samples at the mixer's rate.
#include <memory>
#include <string>
#include <vector>

namespace platform_gfx {

struct SoundClip {
    /// Samples per second of every clip and of the output.
    static constexpr int kSampleRate = 48000;

    std::vector<float> samples;

    float Seconds() const { return static_cast<float>(samples.size()) / kSampleRate; }

    /// Reads a WAV file and converts it to the clip format (channels averaged). False with a
    /// reason in `error` when the file is missing or not a WAV SDL can read.
    static bool LoadWav(const std::string& path, SoundClip& out, std::string& error);

    // Short synthesized sounds, so the game is audible without sound files.
    /// A dull thump with a noisy attack (a punch landing), about 0.18 s.
    static SoundClip Hit();
    /// Two bright rising tones (a coin), about 0.25 s.
    static SoundClip Coin();
    /// A soft short click (a button), about 0.06 s.
    static SoundClip Button();
};

using SoundClipPtr = std::shared_ptr<const SoundClip>;

} // namespace platform_gfx
