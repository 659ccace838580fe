#pragma once
// One pooled tween, sequence or delayed call. Internal to the tween manager: game code holds
// Tween and Sequence handles, never records.
#include "platform/scene/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenTypes.h"

#include <memory>
#include <variant>
#include <vector>

namespace platform::detail {

enum class TweenKind : uint8_t { Float, Int, Vec2, Vec3, Color, Quat, Path, Callback, Sequence };

enum class RecordState : uint8_t {
    Free,    // on the free list
    Pending, // created, runs from the next Update on
    Active,  // in the update list
    Nested,  // owned by a sequence, driven by it
    Dying,   // killed; its slot is released once no callback is running
};

using AnyGetter =
    std::variant<std::monostate, FloatGetter, IntGetter, Vec2Getter, Vec3Getter, ColorGetter, QuatGetter>;
using AnySetter =
    std::variant<std::monostate, FloatSetter, IntSetter, Vec2Setter, Vec3Setter, ColorSetter, QuatSetter>;

/// A child of a sequence: the record it owns and where it sits on the sequence's timeline.
struct SequenceChild {
    uint32_t index = 0;
    float at = 0;       // start time inside one loop of the sequence
    float duration = 0; // the child's whole length (delay and loops included)
};

struct TweenRecord {
    // What every frame reads comes first, so a running tween touches as few cache lines as
    // possible.
    uint32_t generation = 1;
    RecordState state = RecordState::Free;
    TweenKind kind = TweenKind::Float;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool snapping = false;
    bool paused = false;
    bool started = false;    // the delay has passed once and the start values are captured
    bool completed = false;  // sits at its end (nested records can leave it again)
    bool targetGone = false; // nested: its target was destroyed, it is skipped from then on
    bool relative = false;
    bool hasFrom = false;    // start and end were fixed at creation (FromTo) or by From()
    bool completing = false; // inside its own Complete: a second one from a callback does nothing
    int loops = 1;           // -1: forever
    int completedLoops = 0;
    float delay = 0;
    float duration = 0;
    float timeScale = 1;
    double elapsed = 0;              // time fed to the record so far, delay included (top level)
    std::shared_ptr<LifeToken> life; // when set, a dead token kills the tween silently
    Vec4 start{0};
    Vec4 end{0};
    AnySetter setter;
    TweenCallback onUpdate;
    int intStart = 0;
    int intEnd = 0;

    const void* target = nullptr;
    AnyGetter getter;
    TweenCallback onStart;
    TweenCallback onStepComplete;
    TweenCallback onComplete;
    TweenCallback onKill;
    TweenCallback action; // a delayed call's or a sequence callback's own action

    // Paths: the waypoints (the start value is put first when the tween starts), the sampled
    // polyline and the distance along it of each sample.
    PathType pathType = PathType::Linear;
    int pathResolution = 10;
    std::vector<Vec3> waypoints;
    std::vector<Vec3> samples;
    std::vector<float> distances;

    // Sequences.
    uint32_t parent = 0; // index + 1 of the owning sequence; 0 at the top level
    std::vector<SequenceChild> children;
    float sequenceLength = 0; // one loop
    float lastInsert = 0;     // where the last Append/Insert placed its tween (Join joins there)
    int playLoop = 0;         // the loop the children were last brought to
    float playPosition = -1;  // where in that loop; -1 before its start, length + 1 after its end

    bool TargetAlive() const { return !life || life->alive; }
};

/// Rotations are kept in the Vec4 fields as (x, y, z, w).
inline Quat ToQuat(const Vec4& v) {
    return Quat(v.w, v.x, v.y, v.z);
}
inline Vec4 FromQuat(const Quat& q) {
    return Vec4(q.x, q.y, q.z, q.w);
}

} // namespace platform::detail
