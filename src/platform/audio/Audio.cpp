/*
 * Keeps the volume, play count and output callback in one static state, and forwards each one-shot
 * to the callback after counting it.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

namespace platform {
namespace {
struct AudioState {
    float volume = 1;
    int played = 0;
    Audio::Output output;
};
AudioState& State() {
    static AudioState state;
    return state;
}
} // namespace

float Audio::MasterVolume() {
    return State().volume;
}

void Audio::SetMasterVolume(float volume) {
    State().volume = volume >= 0 ? std::min(volume, 1.0f) : 0.0f; // NaN reads as silent
}

void Audio::PlayOneShot(const std::string& name, float volume) {
    AudioState& s = State();
    ++s.played;
    if (s.output) {
        // The comparison fails for NaN, so that plays at 0 too.
        s.output(name, volume >= 0 ? std::min(volume, 1.0f) : 0.0f);
    }
}

int Audio::PlayedCount() {
    return State().played;
}

void Audio::SetOutput(Output output) {
    State().output = std::move(output);
}

void Audio::Reset() {
    // Replaces the whole struct, so a field added later resets to its initialiser.
    State() = AudioState{};
}

} // namespace platform
