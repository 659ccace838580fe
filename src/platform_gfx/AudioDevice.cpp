/*
 * Plays named sound clips through SDL by mixing the active voices into a stereo float stream. Play
 * adds a voice, and SDL's audio thread then pulls buffers through Callback and Mix, which advance
 * the voices and drop the finished ones. The voice list is shared between that thread and the
 * callers, so code outside the callback takes the device lock around it while a device is open.
 */
#include "platform_gfx/AudioDevice.h"

#include "platform/log/Log.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace platform_gfx {

namespace {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// SDL reaches ALSA through libasound, whose default error handler prints each step of a failed
// device lookup to stderr (eight lines on a machine without a sound card). SDL's own error, which
// the "Sound is off" warning carries, already says why, so those lines are dropped. libasound is
// opened here only to install the handler; SDL later opens the same library and it stays loaded.
void QuietAlsaErrors() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // A static initialiser, so the handler is installed once even if Open is tried again after a
    // failure.
    static const bool quiet = [] {
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            return false;
        }
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
        return set && set(&IgnoreAlsaMessage) == 0;
    }();
    (void)quiet;
#endif
}

} // namespace

// The callback holds a pointer to this object, so the device must be closed before the members go
// away.
AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::Open(std::string& error) {
    if (IsOpen()) {
        return true;
    }
    QuietAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("Sound is off: ") + SDL_GetError();
        return false;
    }
    _audioInitialised = true;
    SDL_AudioSpec want{};
    want.freq = SoundClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The final 0 allows no format changes: SDL converts to the device's own format, so the
    // callback gets exactly what `want` asks for and `have` needs no check.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        // The SDL error is read before the subsystem is shut down, which could replace it.
        error = std::string("Sound is off: no audio output (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _audioInitialised = false;
        return false;
    }
    // SDL opens devices paused; the callback starts running here.
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void AudioDevice::Close() {
    // The device goes first: once it is closed the callback no longer runs, so the voices can be
    // cleared without a lock.
    if (_device) {
        SDL_CloseAudioDevice(_device);
        _device = 0;
    }
    if (_audioInitialised) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _audioInitialised = false;
    }
    _voices.clear();
}

void AudioDevice::Register(const std::string& name, SoundClip clip) {
    // Built before locking, to keep the audio thread waiting as briefly as possible. A voice
    // already playing keeps the clip it started with when its name is registered again.
    auto shared = std::make_shared<const SoundClip>(std::move(clip));
    Lock();
    _clips[name] = std::move(shared);
    Unlock();
}

void AudioDevice::RegisterDefaultSounds() {
    Register("hit", SoundClip::Hit());
    Register("coin", SoundClip::Coin());
    Register("button", SoundClip::Button());
}

bool AudioDevice::Play(const std::string& name, float volume) {
    const auto it = _clips.find(name);
    if (it == _clips.end()) {
        // Warns once per unknown name, so a sound requested repeatedly does not flood the log.
        if (std::find(_warned.begin(), _warned.end(), name) == _warned.end()) {
            _warned.push_back(name);
            platform::Log::Warning("No sound named '" + name + "'; it is not played");
        }
        return false;
    }
    // Clamps to 0..1. NaN fails the comparison and becomes 0, so it cannot reach the mix.
    Voice voice{it->second, 0, volume >= 0 ? std::min(volume, 1.0f) : 0.0f};
    Lock();
    // At the limit the voice that started first is cut off to make room for the new one.
    if (_voices.size() >= kMaxVoices) {
        _voices.erase(_voices.begin());
    }
    _voices.push_back(std::move(voice));
    Unlock();
    return true;
}

void AudioDevice::SetMasterVolume(float volume) {
    _master.store(volume >= 0 ? std::min(volume, 1.0f) : 0.0f);
}

int AudioDevice::ActiveVoices() const {
    Lock();
    const int n = static_cast<int>(_voices.size());
    Unlock();
    return n;
}

void AudioDevice::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    const float master = _master.load();
    for (Voice& v : _voices) {
        const std::vector<float>& s = v.clip->samples;
        // A clip of 1500 samples fills 1024 frames of the first buffer and 476 of the next. The
        // subtraction cannot wrap below zero, because position never passes the clip's size.
        const size_t n = std::min(static_cast<size_t>(frames), s.size() - v.position);
        const float gain = v.volume * master;
        for (size_t i = 0; i < n; ++i) {
            const float x = s[v.position + i] * gain;
            // Clips are mono, so the same sample goes to left and right.
            out[i * 2] += x;
            out[i * 2 + 1] += x;
        }
        v.position += n;
    }
    std::erase_if(_voices, [](const Voice& v) { return v.position >= v.clip->samples.size(); });
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) {
        // Several loud voices at once: soft-limit instead of wrapping into harsh clipping.
        out[i] = std::tanh(out[i]);
    }
}

// A frame is two 4-byte floats, so 8192 bytes are 1024 frames.
void AudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    // SDL holds the device lock while it runs the callback.
    device->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// Without a device no callback runs, so there is nothing to lock against.
void AudioDevice::Lock() const {
    if (_device) {
        SDL_LockAudioDevice(_device);
    }
}

void AudioDevice::Unlock() const {
    if (_device) {
        SDL_UnlockAudioDevice(_device);
    }
}

} // namespace platform_gfx
