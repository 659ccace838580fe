/*
 * Implements the rotation, angle, stepping and matrix helpers as stateless functions that take and
 * return degrees, with radians kept inside. The direction helpers catch zero-length or parallel
 * vectors before a normalisation they would break, and fall back to identity or a substitute axis.
 * The stepping functions expect the caller to feed the previous result back in; SmoothDamp also
 * needs its velocity kept between calls.
 */
#include "platform/scene/Math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace platform::math {

namespace {
float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) {
        r += 360.0f;
    }
    // A tiny negative angle plus 360 can round to 360 itself, so values this close to a full turn
    // become 0 and the result stays below 360.
    if (r >= 360.0f - 1e-4f) {
        r = 0;
    }
    return r;
}
} // namespace

Vec3 EulerAngles(const Quat& qIn) {
    // Inverse of Euler(): q = qy * qx * qz. Work on the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]; for R = Ry*Rx*Rz: R[2][1] (row 1, col 2) = -sin(x).
    const float sx = -m[2][1];
    float x, y, z;
    // Within about 0.26 degrees of straight up or down, y and z turn about nearly the same axis
    // and can't be separated. At x = 90, y = 30 and z = 10 come back as y = 20, z = 0.
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into y.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    const Vec3 f = Normalized(forwardIn);
    if (SqrMagnitude(f) < Epsilon) {
        return Identity();
    }
    Vec3 r = glm::cross(upIn, f);
    if (SqrMagnitude(r) < Epsilon) {
        // Forward parallel to up: any right vector perpendicular to forward.
        r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
    }
    // The cross product is shorter than 1 unless up is a unit vector perpendicular to f, and
    // quat_cast needs orthonormal columns.
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 a = Normalized(from);
    const Vec3 b = Normalized(to);
    if (SqrMagnitude(a) < Epsilon || SqrMagnitude(b) < Epsilon) {
        return Identity();
    }
    const float d = glm::dot(a, b);
    if (d > 0.999999f) {
        return Identity();
    }
    // For opposite directions both 1 + d and the cross product approach zero, leaving no axis to
    // normalise. Any perpendicular axis gives a valid half turn; y replaces x when a lies along x.
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
        if (SqrMagnitude(axis) < Epsilon) {
            axis = glm::cross(Vec3(0, 1, 0), a);
        }
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const Vec3 c = glm::cross(a, b);
    // Normalising (1 + d, a x b) halves the angle without trigonometry: at 90 degrees d = 0 gives
    // w = 1/√2, the cosine of 45.
    return glm::normalize(Quat(1 + d, c.x, c.y, c.z));
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // pushing acos out of its domain.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Rad2Deg;
}

float Angle(const Vec3& a, const Vec3& b) {
    const float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
    if (denom < 1e-15f) {
        return 0;
    }
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * Rad2Deg;
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle < 1e-4f) {
        return to;
    }
    // A 90 degree gap with maxDegrees 30 gives t = 1/3; capping at 1 prevents overshoot.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 d = target - current;
    const float m = glm::length(d);
    if (m <= maxDistance || m == 0) {
        return target;
    }
    return current + d / m * maxDistance;
}

float DeltaAngle(float current, float target) {
    float delta = std::fmod(target - current, 360.0f);
    if (delta < 0) {
        delta += 360.0f;
    }
    // From 350 to 10, fmod leaves -340, which becomes 20. Results lie in (-180, 180], so an exact
    // half turn is positive.
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Polynomial approximation of e^-x: x = 1 gives 1 / 2.715, about 0.368.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    // Limiting the distance limits the speed, so the spring chases this nearer point while
    // originalTo keeps the real goal for the overshoot test.
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Both sides agree when the step passed the goal, so it lands there with zero velocity instead
    // of oscillating.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = (output - originalTo) / std::max(deltaTime, 1e-6f);
    }
    return output;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
    Vec3 out;
    for (int i = 0; i < 3; ++i) {
        // Axes are damped independently, so maxSpeed limits each component rather than the
        // vector's length.
        out[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
    }
    return out;
}

Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 m = glm::mat4_cast(rotation);
    // Scaling the rotation's columns equals rotation times scale, so points are scaled first, then
    // rotated, then moved.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

} // namespace platform::math
