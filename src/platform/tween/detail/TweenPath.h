#pragma once
// Sampling and evaluation of path tweens. Internal to the tween manager.
#include "platform/scene/Math.h"
#include "platform/tween/TweenTypes.h"

#include <vector>

namespace platform::detail {

/// Fills `samples` with the polyline through `points` (straight segments as they are, a
/// Catmull-Rom curve as `resolution` pieces per segment) and `distances` with the distance
/// along it of every sample. Reuses the vectors' storage.
void BuildPath(const std::vector<Vec3>& points, PathType type, int resolution, std::vector<Vec3>& samples,
               std::vector<float>& distances);

/// The point at `progress` (0 to 1, clamped) of the path's length, so the path is walked at an
/// even speed before easing.
Vec3 PathPoint(const std::vector<Vec3>& samples, const std::vector<float>& distances, float progress);

} // namespace platform::detail
