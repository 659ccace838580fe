/*
 * Tracks play state by timestamp, with no per-frame update: Play records the game time and
 * IsPlaying compares against it.
 */
#include "flow/ParticleBurst.h"

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

#include <vector>

namespace stompix {

namespace {

// The child search includes the object itself, so `self` is not handled separately.
template <class F>
void ForEach(ParticleBurst& self, bool withChildren, F&& f) {
    if (!withChildren) {
        f(self);
        return;
    }
    std::vector<ParticleBurst*> all;
    self.gameObject().GetComponentsInChildren(all, true);
    for (ParticleBurst* burst : all) {
        f(*burst);
    }
}

} // namespace

void ParticleBurst::Play(bool withChildren) {
    ForEach(*this, withChildren, [](ParticleBurst& b) {
        b._playing = true;
        b._startedAt = platform::Time::TimeD();
        ++b._playCount;
    });
}

void ParticleBurst::Stop(bool withChildren) {
    ForEach(*this, withChildren, [](ParticleBurst& b) { b._playing = false; });
}

void ParticleBurst::Clear(bool withChildren) {
    ForEach(*this, withChildren, [](ParticleBurst& b) { b._startedAt = -1; });
}

bool ParticleBurst::IsPlaying() const {
    // A play started at 10 s with duration 1 reads true until just before 11 s. _playing itself
    // stays set after that; only Stop clears it.
    return _playing && platform::Time::TimeD() - _startedAt < _duration;
}

} // namespace stompix
