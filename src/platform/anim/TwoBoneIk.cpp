/*
 * Poses a two-bone chain by geometry, without iterating, and turns single bones towards a point.
 * The chain solver first sets the two joint angles so the end is at the right distance from the
 * root, then swings the chain onto the target line, then twists it about that line towards the
 * hint. Each step reads back positions moved by the one before, so the transforms must be parented
 * upper, mid, end.
 */
#include "platform/anim/TwoBoneIk.h"

#include "platform/scene/Transform.h"

#include <cmath>

namespace platform {

namespace {

constexpr float kEps = 1e-5f;

// Rounding can push a cosine slightly past 1, where acos would give NaN.
float SafeAcos(float c) {
    return std::acos(std::clamp(c, -1.0f, 1.0f));
}

Vec3 AnyPerpendicular(const Vec3& v) {
    // Crosses with x unless v lies within about 26 degrees of it (cosine 0.9), where the product
    // would get short; y is used then.
    const Vec3 axis = std::fabs(v.x) < 0.9f * glm::length(v) ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return math::Normalized(glm::cross(v, axis));
}

Quat AxisAngle(const Vec3& axis, float radians) {
    return glm::angleAxis(radians, axis);
}

} // namespace

void TwoBoneIk::Solve(Transform& upper, Transform& mid, const Transform& end, const Vec3& goal, float weight,
                      const Vec3* hint, float hintWeight) {
    weight = math::Clamp01(weight);
    if (weight <= 0 || !std::isfinite(goal.x) || !std::isfinite(goal.y) || !std::isfinite(goal.z)) {
        return;
    }
    const Vec3 a = upper.Position();
    const Vec3 b = mid.Position();
    const Vec3 c = end.Position();
    // The weight moves the target point, not the finished rotations, so a partial weight still
    // gives an exact solution for a point between end and goal.
    const Vec3 t = c + (goal - c) * weight;
    const float lab = glm::length(b - a);
    const float lcb = glm::length(c - b);
    if (lab < kEps || lcb < kEps) {
        return;
    }
    const Vec3 toEnd = c - a;
    const Vec3 toTarget = t - a;
    // Kept just inside what the bones can span: lengths 3 and 2 allow about 1 to 5. The length
    // check above also keeps the lower bound from passing the upper one, as std::clamp requires.
    const float reach = std::clamp(glm::length(toTarget), std::fabs(lab - lcb) + kEps, lab + lcb - kEps);

    // The bend plane: the chain's current one, else the hint's, else any.
    Vec3 axis = glm::cross(toEnd, b - a);
    if (glm::length(axis) < kEps && hint) {
        axis = glm::cross(toEnd, *hint - a);
    }
    if (glm::length(axis) < kEps) {
        axis = AnyPerpendicular(glm::length(toEnd) > kEps ? toEnd : b - a);
    }
    axis = glm::normalize(axis);

    // Interior angles now and wanted (law of cosines).
    const float lac = std::max(glm::length(toEnd), kEps);
    const float atA0 = SafeAcos(glm::dot(toEnd / lac, (b - a) / lab));
    const float atB0 = SafeAcos(glm::dot((a - b) / lab, (c - b) / lcb));
    // With both bones 1 long and a reach of 1, both angles come out as 60 degrees; a reach near 2
    // brings the middle one near 180, a straight chain.
    const float atA1 = SafeAcos((lcb * lcb - lab * lab - reach * reach) / (-2 * lab * reach));
    const float atB1 = SafeAcos((reach * reach - lab * lab - lcb * lcb) / (-2 * lab * lcb));

    // Bend the middle joint, then open the root joint; the child turns with its parent.
    mid.SetRotation(AxisAngle(axis, atB1 - atB0) * mid.Rotation());
    upper.SetRotation(AxisAngle(axis, atA1 - atA0) * upper.Rotation());

    // Swing the whole chain so its end lies on the line to the target.
    const Vec3 newEnd = end.Position() - a;
    Vec3 swing = glm::cross(newEnd, toTarget);
    const float sl = glm::length(swing);
    if (sl > kEps && glm::length(toTarget) > kEps) {
        const float angle = SafeAcos(glm::dot(glm::normalize(newEnd), glm::normalize(toTarget)));
        upper.SetRotation(AxisAngle(swing / sl, angle) * upper.Rotation());
    }

    // Turn the chain about the root-to-target line so the middle joint faces the hint.
    if (hint && hintWeight > 0 && glm::length(toTarget) > kEps) {
        const Vec3 line = glm::normalize(toTarget);
        // Only the parts across the line matter, since a twist about it leaves the end in place.
        // If either part is near zero there is no direction to turn to.
        const Vec3 pm = math::ProjectOnPlane(mid.Position() - a, line);
        const Vec3 ph = math::ProjectOnPlane(*hint - a, line);
        if (glm::length(pm) > kEps && glm::length(ph) > kEps) {
            const Vec3 m = glm::normalize(pm), h = glm::normalize(ph);
            const float angle = std::atan2(glm::dot(glm::cross(m, h), line), glm::dot(m, h));
            upper.SetRotation(AxisAngle(line, angle * math::Clamp01(hintWeight)) * upper.Rotation());
        }
    }
}

void TwoBoneIk::LookAt(Transform& bone, const Vec3& localForward, const Vec3& target, float weight,
                       float maxDegrees) {
    weight = math::Clamp01(weight);
    const Vec3 to = target - bone.Position();
    if (weight <= 0 || glm::length(to) < kEps || glm::length(localForward) < kEps) {
        return;
    }
    const Vec3 forward = bone.Rotation() * glm::normalize(localForward);
    Quat turn = math::FromToRotation(forward, to);
    const float angle = math::Angle(turn, math::Identity());
    if (angle > maxDegrees && angle > 0) {
        // The cap comes before the weight: a 90 degree turn with a limit of 60 and a weight of 0.5
        // turns the bone by 30.
        turn = math::Slerp(math::Identity(), turn, maxDegrees / angle);
    }
    bone.SetRotation(math::Slerp(math::Identity(), turn, weight) * bone.Rotation());
}

} // namespace platform
