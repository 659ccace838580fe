#pragma once
// Sound output through SDL audio: named clips, mixed into a stereo float stream with a master
// volume. Playing and the volume are set from the main thread; the mixing runs on SDL's audio
// thread (or by hand through Mix in tests, with no device open).
#include "platform_gfx/SoundClip.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace platform_gfx {

class AudioDevice {
public:
    /// Voices that can sound at once; a new one-shot past this replaces the oldest.
    static constexpr size_t kMaxVoices = 16;

    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens the default output device. False with a reason in `error` when there is none; the
    /// device then stays closed and Play only mixes for Mix.
    bool Open(std::string& error);
    void Close();
    bool IsOpen() const { return _device != 0; }

    /// Adds or replaces the clip under `name`.
    void Register(const std::string& name, SoundClip clip);
    /// Registers the synthesized "hit", "coin" and "button" sounds.
    void RegisterDefaultSounds();
    bool Has(const std::string& name) const { return _clips.count(name) > 0; }

    /// Starts the clip once at `volume` (0..1). False, logging a warning once per name, for a
    /// clip that was never registered.
    bool Play(const std::string& name, float volume = 1);
    /// 0..1, applied while mixing (takes effect within one audio buffer).
    void SetMasterVolume(float volume);
    float MasterVolume() const { return _master.load(); }
    /// Voices still sounding.
    int ActiveVoices() const;

    /// Mixes `frames` stereo frames (interleaved left, right) into `out`, replacing its
    /// contents, and advances the voices.
    void Mix(float* out, int frames);

private:
    struct Voice {
        SoundClipPtr clip;
        size_t position = 0;
        float volume = 1;
    };
    static void Callback(void* self, unsigned char* stream, int bytes);
    void Lock() const;
    void Unlock() const;

    std::map<std::string, SoundClipPtr> _clips;
    std::vector<std::string> _warned;
    std::vector<Voice> _voices;
    std::atomic<float> _master{1};
    unsigned _device = 0;
    bool _audioInitialised = false;
};

} // namespace platform_gfx
