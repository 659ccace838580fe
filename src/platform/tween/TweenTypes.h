#pragma once
// Small value types shared by the tween manager, its handles and its shortcuts.
#include "platform/scene/Color.h"
#include "platform/scene/Math.h"

#include <cstdint>
#include <functional>

namespace platform {

/// How a looping tween starts its next loop: `Restart` jumps back to the start value, `Yoyo`
/// plays the next loop backwards (the ease is time-reversed too).
enum class LoopType : uint8_t { Restart, Yoyo };

/// How a path tween joins its waypoints: straight segments, or a Catmull-Rom curve through them.
enum class PathType : uint8_t { Linear, CatmullRom };

/// Identity of one tween record: the pool slot and the generation it had when handed out.
/// Generation 0 never names a tween.
struct TweenId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const TweenId&) const = default;
};

using TweenCallback = std::function<void()>;

using FloatGetter = std::function<float()>;
using FloatSetter = std::function<void(float)>;
using IntGetter = std::function<int()>;
using IntSetter = std::function<void(int)>;
using Vec2Getter = std::function<Vec2()>;
using Vec2Setter = std::function<void(const Vec2&)>;
using Vec3Getter = std::function<Vec3()>;
using Vec3Setter = std::function<void(const Vec3&)>;
using ColorGetter = std::function<Color()>;
using ColorSetter = std::function<void(const Color&)>;
using QuatGetter = std::function<Quat()>;
using QuatSetter = std::function<void(const Quat&)>;

} // namespace platform
