/*
 * Adds tweens, gaps and callbacks to a sequence's timeline by passing the sequence's id to the one
 * shared TweenCore. The handle itself stores no timeline, so copies of it build the same sequence,
 * and every method returns it for chaining.
 */
#include "platform/tween/Sequence.h"

#include "platform/tween/detail/TweenCore.h"

#include <algorithm>

namespace platform {

using detail::TweenCore;

Sequence& Sequence::Append(Tween tween) {
    TweenCore::Get().Add(_id, tween.Id(), TweenCore::Placement::Append, 0.0f);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    TweenCore::Get().Add(_id, tween.Id(), TweenCore::Placement::Join, 0.0f);
    return *this;
}

Sequence& Sequence::Insert(float seconds, Tween tween) {
    TweenCore::Get().Add(_id, tween.Id(), TweenCore::Placement::Insert, seconds);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenCore::Get().AppendInterval(_id, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenCore::Get().PrependInterval(_id, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    // The negative time marks "at the current end"; InsertCallback clamps its own time to 0 or
    // more, so it can't send this mark.
    TweenCore::Get().AddCallback(_id, -1.0f, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, TweenCallback callback) {
    TweenCore::Get().AddCallback(_id, std::max(seconds, 0.0f), std::move(callback));
    return *this;
}

} // namespace platform
