#pragma once
// A handle to a sequence: a timeline of tweens, intervals and callbacks that plays as one tween.
// Build it right after TweenManager::CreateSequence(), in the same frame: it starts on the next
// Update and cannot change after that. Positions are fixed when a tween is added, so make a
// tween's settings (delay, loops, ease) before adding it. A tween joins one sequence only, and
// only before it has started; a forever loop inside a sequence plays one loop.
//
// Callbacks run when the play head passes their time, also when a yoyo loop plays the sequence
// backwards. The tweens inside keep their own OnStart/OnUpdate/OnComplete callbacks; killing the
// sequence removes them silently.
#include "platform/tween/Tween.h"

namespace platform {

class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(TweenId id) : Tween(id) {}

    /// Adds `tween` at the current end of the timeline.
    Sequence& Append(Tween tween);
    /// Adds `tween` at the start time of the tween added last by Append, Join or Insert.
    Sequence& Join(Tween tween);
    /// Adds `tween` at `seconds` from the start of the timeline (later ones win where they
    /// overlap on the same value).
    Sequence& Insert(float seconds, Tween tween);
    /// Extends the timeline by `seconds` of nothing.
    Sequence& AppendInterval(float seconds);
    /// Shifts everything added so far later by `seconds`.
    Sequence& PrependInterval(float seconds);
    /// Runs `callback` when the play head reaches the current end of the timeline.
    Sequence& AppendCallback(TweenCallback callback);
    /// Runs `callback` when the play head reaches `seconds`.
    Sequence& InsertCallback(float seconds, TweenCallback callback);

    // The settings of Tween, returning the sequence for chaining.
    Sequence& SetEase(Ease ease) { return Chain(Tween::SetEase(ease)); }
    Sequence& SetDelay(float seconds) { return Chain(Tween::SetDelay(seconds)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Chain(Tween::SetLoops(loops, type));
    }
    Sequence& SetUpdate(bool unscaled) { return Chain(Tween::SetUpdate(unscaled)); }
    Sequence& SetTimeScale(float scale) { return Chain(Tween::SetTimeScale(scale)); }
    Sequence& SetTarget(const void* target, std::shared_ptr<LifeToken> life = nullptr) {
        return Chain(Tween::SetTarget(target, std::move(life)));
    }
    template <class T>
    Sequence& SetTarget(const T* target) {
        return Chain(Tween::SetTarget(target));
    }
    Sequence& OnStart(TweenCallback callback) { return Chain(Tween::OnStart(std::move(callback))); }
    Sequence& OnUpdate(TweenCallback callback) { return Chain(Tween::OnUpdate(std::move(callback))); }
    Sequence& OnStepComplete(TweenCallback callback) {
        return Chain(Tween::OnStepComplete(std::move(callback)));
    }
    Sequence& OnComplete(TweenCallback callback) { return Chain(Tween::OnComplete(std::move(callback))); }
    Sequence& OnKill(TweenCallback callback) { return Chain(Tween::OnKill(std::move(callback))); }

private:
    Sequence& Chain(Tween&) { return *this; }
};

} // namespace platform
