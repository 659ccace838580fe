/*
 * Turns waypoints into a polyline with a running distance for each sample, then finds points on it
 * by fraction of the total length. BuildPath has to run first: PathPoint relies on both vectors
 * having the same size and on distances that start at 0 and do not fall. The curve itself is
 * evaluated only while building, so a lookup is one binary search and one interpolation.
 */
#include "platform/tween/detail/TweenPath.h"

#include <algorithm>

namespace platform::detail {

namespace {

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents there.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

} // namespace

void BuildPath(const std::vector<Vec3>& points, PathType type, int resolution, std::vector<Vec3>& samples,
               std::vector<float>& distances) {
    samples.clear();
    distances.clear();
    if (points.empty()) {
        return;
    }
    const size_t n = points.size();
    if (type == PathType::Linear || n < 2) {
        samples.assign(points.begin(), points.end());
    } else {
        const int pieces = std::max(resolution, 1);
        for (size_t i = 0; i + 1 < n; ++i) {
            const Vec3& p1 = points[i];
            const Vec3& p2 = points[i + 1];
            // The curve's open ends get mirrored control points, so it leaves the first point and
            // arrives at the last one heading along the end segments.
            const Vec3 p0 = i > 0 ? points[i - 1] : p1 + (p1 - p2);
            const Vec3 p3 = i + 2 < n ? points[i + 2] : p2 + (p2 - p1);
            // Stops short of t = 1 because the next segment starts with that same point; 3
            // waypoints at resolution 10 give 2 * 10 + 1 = 21 samples.
            for (int k = 0; k < pieces; ++k) {
                samples.push_back(CatmullRom(p0, p1, p2, p3, static_cast<float>(k) / pieces));
            }
        }
        samples.push_back(points.back());
    }
    distances.reserve(samples.size());
    float total = 0;
    distances.push_back(0);
    for (size_t i = 1; i < samples.size(); ++i) {
        total += glm::length(samples[i] - samples[i - 1]);
        distances.push_back(total);
    }
}

Vec3 PathPoint(const std::vector<Vec3>& samples, const std::vector<float>& distances, float progress) {
    if (samples.empty()) {
        return Vec3(0);
    }
    const float total = distances.back();
    if (samples.size() == 1 || total <= 0) {
        return samples.front();
    }
    const float d = std::clamp(progress, 0.0f, 1.0f) * total;
    // Finds the last sample at or before d, stepping over zero-length segments: distances 0, 3, 3,
    // 5 at progress 0.8 give d = 4, i = 2 and f = 0.5.
    auto it = std::upper_bound(distances.begin(), distances.end(), d);
    size_t i = it == distances.begin() ? 0 : static_cast<size_t>(it - distances.begin()) - 1;
    // At progress 1 the search runs off the end; this keeps i + 1 valid.
    i = std::min(i, samples.size() - 2);
    const float length = distances[i + 1] - distances[i];
    const float f = length > 0 ? (d - distances[i]) / length : 1.0f;
    return samples[i] + (samples[i + 1] - samples[i]) * f;
}

} // namespace platform::detail
