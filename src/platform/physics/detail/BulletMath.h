/*
 * Copies vectors, quaternions and poses component by component, with no change of axes or units.
 */
#pragma once
// Conversions between the engine's glm types and Bullet's.
#include "platform/scene/Math.h"

#include <LinearMath/btTransform.h>

namespace platform::detail {

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q) {
    // Quat takes w first, btQuaternion last; mixing the orders would still compile but give wrong
    // rotations.
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

} // namespace platform::detail
