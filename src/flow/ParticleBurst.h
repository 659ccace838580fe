#pragma once
// A particle effect as the game's flow and fighters drive it: play (with the effects below it),
// stop, clear, and the main duration. It keeps the effect's timing only; drawing the particles
// is the renderer's business and headless runs draw nothing.
#include "platform/scene/Component.h"
#include "platform/tween/Color.h"

namespace stompix {

class ParticleBurst : public platform::Component {
public:
    /// Seconds one play lasts (the main duration).
    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }
    /// The colour of the burst, for the renderer.
    const platform::Color& GetColor() const { return _color; }
    void SetColor(const platform::Color& color) { _color = color; }

    /// Starts playing from the beginning; with `withChildren` every burst below it too.
    void Play(bool withChildren = true);
    /// Stops emitting (particles alive fade on their own).
    void Stop(bool withChildren = true);
    /// Removes every particle at once.
    void Clear(bool withChildren = true);
    /// True from Play until Duration() game seconds later, or Stop.
    bool IsPlaying() const;
    /// How many times Play was called on this burst.
    int PlayCount() const { return _playCount; }

private:
    float _duration = 1.0f;
    platform::Color _color{1, 1, 1, 1};
    double _startedAt = -1;
    bool _playing = false;
    int _playCount = 0;
};

} // namespace stompix
