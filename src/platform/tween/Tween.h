#pragma once
// A handle to one running tween, sequence or delayed call. Handles are small values (slot and
// generation): copy them freely, keep them in fields, compare them. A handle reads as gone once
// its tween has completed or been killed, and every call on a gone handle does nothing (getters
// return their defaults), so a field holding an old handle is always safe to use.
//
// Settings are read when the tween starts (on the first Update after it was created and after
// its delay), so set them right after creating it. A tween added to a sequence is driven by the
// sequence: make its settings before adding it; Kill, Complete, Pause and SetUpdate on it then
// have no effect.
#include "platform/scene/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenTypes.h"

#include <type_traits>

namespace platform {

class Tween {
public:
    /// A handle that names no tween (reads as gone).
    Tween() = default;
    explicit Tween(TweenId id) : _id(id) {}

    TweenId Id() const { return _id; }
    /// True until the tween completes or is killed (a tween inside a live sequence counts).
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    /// Active and not paused.
    bool IsPlaying() const;
    bool operator==(const Tween& other) const { return _id == other._id; }

    /// The curve of progress over each loop; OutQuad by default (Linear for sequences).
    Tween& SetEase(Ease ease);
    /// Seconds to wait before the tween starts; OnStart runs when it has passed. Default 0.
    Tween& SetDelay(float seconds);
    /// Number of loops (1 by default; 0 counts as 1; -1 or below loops forever) and how each
    /// loop follows the previous one.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// true: runs on unscaled (real) frame time, unaffected by the game's time scale;
    /// false (default): on scaled game time.
    Tween& SetUpdate(bool unscaled);
    /// Multiplies this tween's frame time (1 by default, negative values count as 0); may be
    /// changed at any time, also by another tween (TweenManager::ToTimeScale).
    Tween& SetTimeScale(float scale);
    float TimeScale() const;
    /// The end value is an offset from the start value (a rotation is applied after it; path
    /// waypoints are offsets from the start).
    Tween& SetRelative(bool relative = true);
    /// Rounds written values to whole numbers (floats, vectors and paths).
    Tween& SetSnapping(bool snapping = true);
    /// Turns the tween around at once: the target jumps to the given end value now and tweens
    /// back to the value it had. With SetRelative (set before From) the jump is by the end value.
    /// Value tweens only, before they start.
    Tween& From();
    /// The object this tween animates, for TweenManager::Kill/Complete/IsTweening. With a life
    /// token the tween is killed silently (no callbacks) once the token reads dead, so it never
    /// writes to a destroyed object.
    Tween& SetTarget(const void* target, std::shared_ptr<LifeToken> life = nullptr);
    /// As above with the object's own life token when it is a scene Object. Killing by target
    /// compares the pointer as passed here, so pass the same pointer type to Kill.
    template <class T>
    Tween& SetTarget(const T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return SetTarget(static_cast<const void*>(target), target ? target->Life() : nullptr);
        } else {
            return SetTarget(static_cast<const void*>(target), nullptr);
        }
    }
    const void* Target() const;

    /// Runs once, when the delay has passed and the tween writes its first value.
    Tween& OnStart(TweenCallback callback);
    /// Runs after every frame in which the tween wrote a value.
    Tween& OnUpdate(TweenCallback callback);
    /// Runs at the end of every loop (the last one included).
    Tween& OnStepComplete(TweenCallback callback);
    /// Runs when the last loop ends, or when Complete() forces the end.
    Tween& OnComplete(TweenCallback callback);
    /// Runs when the tween is removed: after OnComplete, or when killed. Not run when the
    /// tween's target was destroyed.
    Tween& OnKill(TweenCallback callback);

    /// Stops the tween where it is (OnKill runs); with `complete` it first jumps to its end
    /// (OnUpdate, OnComplete and OnKill run). A forever loop completes its current loop.
    void Kill(bool complete = false);
    /// Jumps to the end, runs the completion callbacks and removes the tween.
    void Complete();
    void Pause();
    void Play();

    /// Seconds of one loop (of a sequence: of its timeline), without delay.
    float Duration() const;
    /// Seconds played so far on the tween's own clock, delay included (top-level tweens).
    float Elapsed() const;
    int CompletedLoops() const;

protected:
    TweenId _id;
};

} // namespace platform
