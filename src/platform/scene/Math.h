#pragma once
// Vector and rotation helpers with the conventions game code uses: y is up, a transform's
// forward is its +z axis, Euler angles are degrees applied as z, then x, then y.
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math {

constexpr float Deg2Rad = 0.017453292519943295f;
constexpr float Rad2Deg = 57.29577951308232f;
constexpr float Epsilon = 1e-6f;

inline Vec3 Up() {
    return {0, 1, 0};
}
inline Vec3 Forward() {
    return {0, 0, 1};
}
inline Vec3 Right() {
    return {1, 0, 0};
}
inline Quat Identity() {
    return Quat(1, 0, 0, 0);
}

/// Rotation from Euler degrees (z, then x, then y).
inline Quat Euler(const Vec3& degrees) {
    const Quat qx = glm::angleAxis(degrees.x * Deg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(degrees.y * Deg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(degrees.z * Deg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}
inline Quat Euler(float x, float y, float z) {
    return Euler(Vec3(x, y, z));
}

/// Euler degrees of a rotation, each in [0, 360).
Vec3 EulerAngles(const Quat& q);

inline Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

/// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

/// Rotation taking direction `from` to direction `to` along the shortest arc.
Quat FromToRotation(const Vec3& from, const Vec3& to);

/// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
/// Angle in degrees between two vectors (0 for a zero vector).
float Angle(const Vec3& a, const Vec3& b);

Quat Slerp(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
/// Shortest signed difference between two angles in degrees.
float DeltaAngle(float current, float target);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = INFINITY);

inline float Magnitude(const Vec3& v) {
    return glm::length(v);
}
inline float SqrMagnitude(const Vec3& v) {
    return glm::dot(v, v);
}
inline Vec3 Normalized(const Vec3& v) {
    const float m = glm::length(v);
    return m > 1e-5f ? v / m : Vec3(0);
}
inline float Distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}
inline Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    const float n2 = glm::dot(normal, normal);
    return n2 < Epsilon ? v : v - normal * (glm::dot(v, normal) / n2);
}
inline Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
    const float m = glm::length(v);
    return m > maxLength && m > 0 ? v * (maxLength / m) : v;
}

/// Translation, rotation and scale to a matrix.
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);

} // namespace math
} // namespace platform
