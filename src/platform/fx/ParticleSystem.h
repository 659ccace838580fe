#pragma once
// A particle effect: emits small cubes from its object, moves them under gravity and fades them
// out over their lifetime. Effects nest: Play, Stop and Clear act on the child effects too unless
// asked not to. Particles live in world space and are drawn by the renderer (ParticleSource).
// Simulation uses the frame's scaled time (unscaled when asked) and the seeded random service,
// so a seed replays the same particles. A running effect allocates nothing per frame.
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Renderers.h"

#include <vector>

namespace platform {

struct ParticleBurst {
    float time = 0; // seconds after the start of a cycle
    int count = 10;
};

struct ParticleSettings {
    float duration = 1.0f;     // seconds of one emission cycle (the effect's main duration)
    bool looping = false;      // start a new cycle when one ends
    bool playOnAwake = false;  // start playing when the object first becomes active
    bool unscaledTime = false; // ignore the game's time scale
    float lifetimeMin = 0.6f, lifetimeMax = 1.0f;
    float speedMin = 1.0f, speedMax = 3.0f;
    float sizeMin = 0.05f, sizeMax = 0.1f;
    float endSizeFactor = 0.2f; // size at the end of a particle's life, relative to its start
    Color colorA{1, 1, 1, 1}, colorB{1, 1, 1, 1}; // start colour: a random mix of the two
    float endAlpha = 0;                           // alpha at the end of a particle's life
    float gravity = 1.0f;                         // multiple of 9.81 m/s^2 downwards
    float drag = 0;                               // fraction of velocity lost per second
    float coneAngle = 30.0f;                      // emission directions: degrees around the object's up (+y)
    float spawnRadius = 0.05f;                    // start positions: within this sphere around the object
    float ratePerSecond = 0;                      // continuous emission during a cycle
    std::vector<ParticleBurst> bursts{ParticleBurst{}};
    int maxParticles = 200;
};

class ParticleSystem : public Component, public ParticleSource {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings settings) : _settings(std::move(settings)) {}
    ~ParticleSystem() override = default;

    ParticleSettings& Settings() { return _settings; }
    const ParticleSettings& Settings() const { return _settings; }
    /// The main duration: seconds of one cycle.
    float Duration() const { return _settings.duration; }

    /// Starts a cycle (restarting a playing one) on this effect and, by default, its children.
    void Play(bool withChildren = true);
    /// Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    /// Removes every live particle at once.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, whether playing or not.
    void Emit(int count);

    /// Emitting (inside a cycle or looping).
    bool IsPlaying() const { return _playing; }
    /// Emitting or still holding live particles (children included).
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(_particles.size()); }

    void Awake() override;
    void OnEnable() override { RegisterParticles(); }
    void OnDisable() override { UnregisterParticles(); }
    void Update() override;
    void CollectParticles(std::vector<ParticleDraw>& out) const override;

private:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        Quat rotation;
        float age;
        float lifetime;
        float size;
        Color color;
    };
    template <class F>
    void ForEachEffect(bool withChildren, F&& f);
    void Spawn();

    ParticleSettings _settings;
    std::vector<Particle> _particles;
    bool _playing = false;
    float _cycleTime = 0;
    float _emitCarry = 0;
    size_t _nextBurst = 0;
};

} // namespace platform
