/*
 * Simulates one particle effect on the CPU. Play rewinds the emission clock, and Update then fires
 * due bursts, emits at the steady rate and moves and ages the particles. Both kinds of emission go
 * through Emit to Spawn, which enforces the particle limit. CollectParticles turns the surviving
 * particles into draw data without changing them.
 */
#include "platform/fx/ParticleSystem.h"

#include "platform/scene/GameObject.h"
#include "platform/time/Random.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace platform {

template <class F>
void ParticleSystem::ForEachEffect(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // Inactive children are included, as effects are often switched on with their parent.
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) {
        f(*p);
    }
}

void ParticleSystem::Awake() {
    // A negative limit is raised to 0 first, since the cast to size_t would turn it into a huge
    // number.
    _particles.reserve(static_cast<size_t>(std::max(_settings.maxParticles, 0)));
    if (_settings.playOnAwake) {
        Play(false);
    }
}

// Particles already alive are kept. Sorting is required because Update walks the bursts with one
// index and stops at the first that is not due.
void ParticleSystem::Play(bool withChildren) {
    ForEachEffect(withChildren, [](ParticleSystem& p) {
        p._playing = true;
        p._cycleTime = 0;
        p._emitCarry = 0;
        p._nextBurst = 0;
        std::sort(p._settings.bursts.begin(), p._settings.bursts.end(),
                  [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    });
}

// Without clear, live particles finish their lives, as Update moves them even when not playing,
// and IsAlive stays true until the last is gone.
void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForEachEffect(withChildren, [clear](ParticleSystem& p) {
        p._playing = false;
        if (clear) {
            p._particles.clear();
        }
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachEffect(withChildren, [](ParticleSystem& p) { p._particles.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (_playing || !_particles.empty()) {
        return true;
    }
    if (!withChildren) {
        return false;
    }
    for (const ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) {
        if (p->_playing || !p->_particles.empty()) {
            return true;
        }
    }
    return false;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        Spawn();
    }
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(_particles.size()) >= _settings.maxParticles) {
        return;
    }
    const Transform& t = transform();
    // A direction inside the cone around the object's up axis.
    const float spread = _settings.coneAngle * math::Deg2Rad * Random::Value();
    const float around = 6.2831853f * Random::Value();
    // The vector has length 1. A cone angle of 30 and a random value of 0.5 tilt it 15 degrees
    // from the up axis.
    const Vec3 local(std::sin(spread) * std::cos(around), std::cos(spread),
                     std::sin(spread) * std::sin(around));
    const Vec3 dir = t.Rotation() * local;
    const Vec3 offset(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
    Particle p;
    p.position = t.Position() + offset * _settings.spawnRadius;
    p.velocity = dir * Random::Range(_settings.speedMin, _settings.speedMax);
    p.rotation = math::Euler(Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f), 0);
    p.age = 0;
    // The lower bound keeps the division by lifetime in CollectParticles away from zero.
    p.lifetime = std::max(Random::Range(_settings.lifetimeMin, _settings.lifetimeMax), 0.01f);
    p.size = Random::Range(_settings.sizeMin, _settings.sizeMax);
    const float mix = Random::Value();
    p.color = _settings.colorA + (_settings.colorB - _settings.colorA) * mix;
    _particles.push_back(p);
}

void ParticleSystem::Update() {
    const float dt = _settings.unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    if (dt <= 0) {
        return;
    }
    if (_playing) {
        const float before = _cycleTime;
        _cycleTime += dt;
        // A loop, because one long frame can pass several burst times.
        while (_nextBurst < _settings.bursts.size() && _settings.bursts[_nextBurst].time <= _cycleTime) {
            Emit(_settings.bursts[_nextBurst].count);
            ++_nextBurst;
        }
        // The fraction carries over between frames: at 10 per second and 0.016 s frames, 0.16 is
        // added each time and the seventh frame reaches 1.12, emitting 1 and keeping 0.12. The min
        // stops emission at the end of the duration.
        _emitCarry += _settings.ratePerSecond * std::min(dt, std::max(_settings.duration - before, 0.0f));
        const int whole = static_cast<int>(_emitCarry);
        _emitCarry -= static_cast<float>(whole);
        Emit(whole);
        if (_cycleTime >= _settings.duration) {
            if (_settings.looping) {
                // A clock of 1.05 with duration 1 continues at 0.05. The 0.001 floor avoids fmod
                // by zero, which would give NaN.
                _cycleTime = std::fmod(_cycleTime, std::max(_settings.duration, 0.001f));
                _nextBurst = 0;
            } else {
                _playing = false;
            }
        }
    }
    const Vec3 gravity(0, -9.81f * _settings.gravity, 0);
    // Clamped at 0 so that strong drag over a long frame stops a particle instead of reversing it.
    const float keep = std::max(0.0f, 1.0f - _settings.drag * dt);
    size_t w = 0;
    // Compacts in place: w never passes r, so survivors slide down in order and the tail is cut
    // off afterwards.
    for (size_t r = 0; r < _particles.size(); ++r) {
        Particle p = _particles[r];
        p.age += dt;
        if (p.age >= p.lifetime) {
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        _particles[w++] = p;
    }
    _particles.resize(w);
}

// Appends to out without clearing it. Update drops particles at the end of their life, so t stays
// below 1; with an end size factor of 0.5, t = 0.5 gives 0.75 of the starting size.
void ParticleSystem::CollectParticles(std::vector<ParticleDraw>& out) const {
    for (const Particle& p : _particles) {
        const float t = p.age / p.lifetime;
        ParticleDraw d;
        d.position = p.position;
        d.rotation = p.rotation;
        d.size = p.size * (1.0f + (_settings.endSizeFactor - 1.0f) * t);
        d.color = p.color;
        d.color.w = p.color.w + (_settings.endAlpha - p.color.w) * t;
        out.push_back(d);
    }
}

} // namespace platform
