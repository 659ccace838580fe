#pragma once
// An authored clip: per bone (a path below the animator's object) a track of keyframed local
// rotations and, optionally, positions; sampled with linear interpolation (rotations by slerp).
// A pose is a clip with one key per track.
#include "platform/scene/Math.h"

#include <string>
#include <vector>

namespace platform {

class AnimationClip {
public:
    struct RotationKey {
        float time;
        Quat rotation;
    };
    struct PositionKey {
        float time;
        Vec3 position;
    };
    struct Track {
        std::string path;
        std::vector<RotationKey> rotations; // sorted by time
        std::vector<PositionKey> positions; // sorted by time; may be empty
    };

    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop)
        : _name(std::move(name)), _length(length), _loop(loop) {}
    /// A one-key clip holding each listed bone at the given local rotation.
    static AnimationClip Pose(std::string name, const std::vector<std::pair<std::string, Quat>>& rotations);

    const std::string& Name() const { return _name; }
    /// Length in seconds (0 for a pose).
    float Length() const { return _length; }
    bool IsLooping() const { return _loop; }
    const std::vector<Track>& Tracks() const { return _tracks; }

    /// Adds a rotation key (keys may be added in any order).
    void AddRotationKey(const std::string& path, float time, const Quat& rotation);
    void AddPositionKey(const std::string& path, float time, const Vec3& position);

    /// Clip time for a playing time: wrapped for looping clips, clamped otherwise.
    float WrapTime(float time) const;
    /// A track's rotation at clip time `time` (already wrapped).
    static Quat SampleRotation(const Track& track, float time);
    /// A track's position at `time`; false when the track has no positions.
    static bool SamplePosition(const Track& track, float time, Vec3& out);

private:
    Track& TrackFor(const std::string& path);

    std::string _name;
    float _length = 0;
    bool _loop = false;
    std::vector<Track> _tracks;
};

} // namespace platform
