/*
 * Fills mono float clips at the mixer rate, either by decoding and converting a WAV through SDL or
 * by evaluating a formula at each sample time. The synthesized clips share one generator loop and
 * differ in the function of time they pass in. They need neither SDL nor a file, and repeat
 * exactly from run to run.
 */
#include "platform_gfx/SoundClip.h"

#include <SDL.h>
#include <cmath>
#include <cstring>

namespace platform_gfx {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// A deterministic noise source, so the clips are the same on every run.
class Noise {
public:
    float Next() {
        _state = _state * 1664525u + 1013904223u;
        // The top 24 bits of the state fit a float exactly, so the result lies in [-1, 1).
        return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24) * 2 - 1;
    }

private:
    uint32_t _state = 0x2545F491u;
};

SoundClip Generate(float seconds, const auto& sample) {
    SoundClip clip;
    // For example, 0.25 s gives 12000 samples.
    const int n = static_cast<int>(seconds * SoundClip::kSampleRate);
    clip.samples.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        clip.samples[static_cast<size_t>(i)] = sample(static_cast<float>(i) / SoundClip::kSampleRate);
    }
    return clip;
}

} // namespace

bool SoundClip::LoadWav(const std::string& path, SoundClip& out, std::string& error) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) {
        error = "The sound " + path + " could not be read: " + SDL_GetError();
        return false;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, kSampleRate) < 0) {
        error = "The sound " + path + " has a format that cannot be converted: " + SDL_GetError();
        SDL_FreeWAV(buffer);
        return false;
    }
    // SDL converts in place, so the buffer must hold the largest intermediate size: the source
    // length times len_mult.
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = "The sound " + path + " could not be converted: " + SDL_GetError();
        return false;
    }
    // Without a conversion len_cvt is not filled in, and the source length stands.
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    out.samples.resize(bytes / sizeof(float));
    std::memcpy(out.samples.data(), work.data(), out.samples.size() * sizeof(float));
    return true;
}

SoundClip SoundClip::Hit() {
    Noise noise;
    return Generate(0.18f, [&](float t) {
        // The phase is 110t - 160t², so the pitch falls as 110 - 320t: from 110 Hz to about 52 Hz
        // at 0.18 s.
        const float body = std::sin(kTwoPi * (110 - 160 * t) * t) * std::exp(-t * 22);
        const float crack = noise.Next() * std::exp(-t * 90);
        return 0.7f * body + 0.45f * crack;
    });
}

SoundClip SoundClip::Coin() {
    return Generate(0.25f, [](float t) {
        const float f = t < 0.07f ? 988.0f : 1319.0f; // B5 then E6
        const float envelope = t < 0.07f ? 1.0f : std::exp(-(t - 0.07f) * 14);
        const float tone = std::sin(kTwoPi * f * t) + 0.3f * std::sin(kTwoPi * 2 * f * t);
        // The ramp reaches full level after 2.5 ms (120 samples), which avoids a click at the
        // start.
        return 0.35f * tone * envelope * std::min(1.0f, t * 400);
    });
}

SoundClip SoundClip::Button() {
    return Generate(0.06f, [](float t) {
        return 0.4f * std::sin(kTwoPi * 1500 * t) * std::exp(-t * 70) * std::min(1.0f, t * 2000);
    });
}

} // namespace platform_gfx
