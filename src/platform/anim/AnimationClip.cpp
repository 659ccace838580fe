/*
 * Keeps keyframes sorted by time and blends between the two that surround a clip time. Adding a
 * key finds or creates the track of its path, inserts the key at its sorted place and extends the
 * clip's length if needed. A playing time first goes through WrapTime, then into the sampling
 * functions, whose binary search depends on that sorted order.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

AnimationClip AnimationClip::Pose(std::string name,
                                  const std::vector<std::pair<std::string, Quat>>& rotations) {
    AnimationClip clip(std::move(name), 0, false);
    for (const auto& [path, q] : rotations) {
        clip.AddRotationKey(path, 0, q);
    }
    return clip;
}

// The reference points into _tracks, so use it before the next call: a new path may move the
// vector's storage.
AnimationClip::Track& AnimationClip::TrackFor(const std::string& path) {
    for (Track& t : _tracks) {
        if (t.path == path) {
            return t;
        }
    }
    _tracks.push_back({path, {}, {}});
    return _tracks.back();
}

void AnimationClip::AddRotationKey(const std::string& path, float time, const Quat& rotation) {
    auto& keys = TrackFor(path).rotations;
    const RotationKey key{time, glm::normalize(rotation)};
    // upper_bound puts a key behind existing ones of the same time, so equal times keep the order
    // in which they were added.
    keys.insert(std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const RotationKey& k) { return t < k.time; }),
                key);
    _length = std::max(_length, time);
}

void AnimationClip::AddPositionKey(const std::string& path, float time, const Vec3& position) {
    auto& keys = TrackFor(path).positions;
    const PositionKey key{time, position};
    keys.insert(std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const PositionKey& k) { return t < k.time; }),
                key);
    _length = std::max(_length, time);
}

float AnimationClip::WrapTime(float time) const {
    if (_length <= 0) {
        return 0;
    }
    if (_loop) {
        // fmod keeps the sign of the time: with a length of 2, -0.5 stays -0.5 and becomes 1.5
        // below, while 2 gives 0.
        float t = std::fmod(time, _length);
        return t < 0 ? t + _length : t;
    }
    return std::clamp(time, 0.0f, _length);
}

namespace {
template <class Key, class Value, class Mix>
Value Sample(const std::vector<Key>& keys, float time, Value Key::*member, Mix mix) {
    if (time <= keys.front().time) {
        return keys.front().*member;
    }
    if (time >= keys.back().time) {
        return keys.back().*member;
    }
    // The two returns above leave a time strictly between the first and last keys, so next is
    // neither begin nor end and prev exists.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const auto prev = next - 1;
    const float span = next->time - prev->time;
    // Keys at 1 and 3 sampled at 1.5 give u = 0.5 / 2 = 0.25.
    const float u = span > 0 ? (time - prev->time) / span : 0;
    return mix(*prev.*member, *next.*member, u);
}
} // namespace

Quat AnimationClip::SampleRotation(const Track& track, float time) {
    if (track.rotations.empty()) {
        return math::Identity();
    }
    return Sample(track.rotations, time, &RotationKey::rotation,
                  [](const Quat& a, const Quat& b, float u) { return math::Slerp(a, b, u); });
}

bool AnimationClip::SamplePosition(const Track& track, float time, Vec3& out) {
    if (track.positions.empty()) {
        return false;
    }
    out = Sample(track.positions, time, &PositionKey::position,
                 [](const Vec3& a, const Vec3& b, float u) { return a + (b - a) * u; });
    return true;
}

} // namespace platform
