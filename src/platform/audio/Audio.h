#pragma once
// The program's sound, as game code sees it: a master volume and named one-shot sounds
// ("hit", "coin", "button"). The windowed app installs the output that plays them; without one
// (headless runs, tests) requests are only counted. Main thread only.
#include "platform/scene/StaticState.h"

#include <functional>
#include <string>

namespace platform {

class Audio {
public:
    /// 0 (silent) to 1 (full), 1 by default; the settings' sound switch sets 1 or 0.
    static float MasterVolume();
    /// Values outside 0..1 are clamped.
    static void SetMasterVolume(float volume);

    /// Plays the sound of that name once at `volume` (0..1) times the master volume. Unknown
    /// names are the output's business (it logs and skips them).
    static void PlayOneShot(const std::string& name, float volume = 1);
    /// How many one-shots were asked for since start or Reset (all names).
    static int PlayedCount();

    /// Receives every one-shot with its own volume (the output applies the master volume).
    using Output = std::function<void(const std::string& name, float volume)>;
    /// Installs the output; nullptr removes it.
    static void SetOutput(Output output);

    /// Volume 1, no output, count 0 (with the rest of the process-wide state).
    static void Reset();

private:
    static inline const bool _staticReset = StaticState::Register("Audio", &Reset);
};

} // namespace platform
