/*
 * Implements the tween handle as a thin layer over pooled records. The handle holds only an id;
 * each call looks the record up again, and a lookup that finds nothing turns setters into no-ops
 * and makes getters return a default. Settings are written straight into the record, while From,
 * Kill and Complete are handed to TweenCore because they act at once.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/detail/TweenCore.h"

#include <algorithm>

namespace platform {

namespace {

// Null means the handle is gone, so every caller must test the result. Don't keep the pointer
// beyond the call: only the id can tell that a record has ended.
detail::TweenRecord* Record(TweenId id) {
    return detail::TweenCore::Get().Find(id);
}

} // namespace

bool Tween::IsActive() const {
    return Record(_id) != nullptr;
}

bool Tween::IsPlaying() const {
    const detail::TweenRecord* r = Record(_id);
    return r && !r->paused;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = Record(_id)) {
        r->ease = ease;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Ignored once the tween has started, when the wait is already over. SetRelative has the same
    // guard.
    if (auto* r = Record(_id); r && !r->started) {
        r->delay = std::max(seconds, 0.0f);
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* r = Record(_id)) {
        // Any negative count is stored as -1, the mark for forever, and 0 is raised to 1: -5 gives
        // -1, 0 gives 1, 3 stays 3.
        r->loops = loops < 0 ? -1 : std::max(loops, 1);
        r->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    if (auto* r = Record(_id)) {
        r->unscaled = unscaled;
    }
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    if (auto* r = Record(_id)) {
        r->timeScale = std::max(scale, 0.0f);
    }
    return *this;
}

float Tween::TimeScale() const {
    const detail::TweenRecord* r = Record(_id);
    // A gone handle reads 0, not the usual 1; IsActive tells it apart from a tween slowed to a
    // stop.
    return r ? r->timeScale : 0.0f;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto* r = Record(_id); r && !r->started) {
        r->relative = relative;
    }
    return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
    if (auto* r = Record(_id)) {
        r->snapping = snapping;
    }
    return *this;
}

Tween& Tween::From() {
    detail::TweenCore::Get().ApplyFrom(_id);
    return *this;
}

Tween& Tween::SetTarget(const void* target, std::shared_ptr<LifeToken> life) {
    if (auto* r = Record(_id)) {
        // Target and token are replaced together, so calling this again without a token drops the
        // earlier one and its protection against a destroyed object.
        r->target = target;
        r->life = std::move(life);
    }
    return *this;
}

const void* Tween::Target() const {
    const detail::TweenRecord* r = Record(_id);
    return r ? r->target : nullptr;
}

Tween& Tween::OnStart(TweenCallback callback) {
    if (auto* r = Record(_id)) {
        // Each event has one slot: setting a callback again replaces the earlier one. The other On
        // methods work the same way.
        r->onStart = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback callback) {
    if (auto* r = Record(_id)) {
        r->onUpdate = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnStepComplete(TweenCallback callback) {
    if (auto* r = Record(_id)) {
        r->onStepComplete = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
    if (auto* r = Record(_id)) {
        r->onComplete = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnKill(TweenCallback callback) {
    if (auto* r = Record(_id)) {
        r->onKill = std::move(callback);
    }
    return *this;
}

void Tween::Kill(bool complete) {
    detail::TweenCore::Get().Kill(_id, complete);
}

void Tween::Complete() {
    detail::TweenCore::Get().Complete(_id);
}

void Tween::Pause() {
    // A nested tween runs on its sequence's clock, so pausing it alone is refused; pause the
    // sequence instead.
    if (auto* r = Record(_id); r && r->state != detail::RecordState::Nested) {
        r->paused = true;
    }
}

void Tween::Play() {
    if (auto* r = Record(_id)) {
        r->paused = false;
    }
}

float Tween::Duration() const {
    const detail::TweenRecord* r = Record(_id);
    if (!r) {
        return 0.0f;
    }
    // A sequence is created with a duration of 0 and keeps its length in a separate field, so
    // reading duration for it would be wrong.
    return r->kind == detail::TweenKind::Sequence ? r->sequenceLength : r->duration;
}

float Tween::Elapsed() const {
    const detail::TweenRecord* r = Record(_id);
    return r ? static_cast<float>(r->elapsed) : 0.0f;
}

int Tween::CompletedLoops() const {
    const detail::TweenRecord* r = Record(_id);
    return r ? r->completedLoops : 0;
}

} // namespace platform
