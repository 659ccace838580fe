/*
 * Works out how far a camera must back off for boxes and billboards to fit the framed part of the
 * screen, then moves it there. NeededDolly only measures from a given placement; Apply calls it
 * each update and keeps the result in _dolly, which jumps outward and eases inward. Boxes refer to
 * their objects, so a moving object is measured where it is now.
 */
#include "platform/camera/GroupFraming.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

namespace platform {

void GroupFraming::AddBox(Transform& object, const Vec3& center, const Vec3& size) {
    _boxes.push_back({&object.gameObject(), center, size, false});
}

void GroupFraming::AddBillboard(Transform& object, const Vec3& offset, const Vec2& size) {
    _boxes.push_back({&object.gameObject(), offset, Vec3(size, 0), true});
}

// Climbs from each box's object through its parents looking for `root`, so a box on `root` itself
// goes too. Boxes whose object no longer exists are dropped in the same pass.
void GroupFraming::RemoveBoxesUnder(const Transform& root) {
    std::erase_if(_boxes, [&root](const Box& box) {
        const GameObject* object = box.object.Get();
        for (const Transform* t = object ? &object->transform() : nullptr; t; t = t->Parent()) {
            if (t == &root) {
                return true;
            }
        }
        return !object;
    });
}

// The lower bound stays above zero because NeededDolly divides by tangents scaled by this size.
void GroupFraming::SetFramingSize(float size) {
    _framingSize = std::clamp(size, 0.05f, 1.0f);
}

float GroupFraming::NeededDolly(const Vec3& position, const Quat& rotation, float fieldOfView,
                                float aspect) const {
    // The clamp keeps the half-angle between 0.5 and 89.5 degrees, where the tangent is positive
    // and finite. With a field of view of 90, a framing size of 0.8 and an aspect of 0.5, tanY is
    // 0.8 and tanX 0.4; a corner 2 to the side and 3 ahead then needs 2 / 0.4 - 3 = 2.
    const float tanY = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * math::Deg2Rad) * _framingSize;
    const float tanX = tanY * std::max(aspect, 1e-4f);
    const Vec3 right = rotation * math::Right();
    const Vec3 up = rotation * math::Up();
    const Vec3 forward = rotation * math::Forward();
    // A corner at (x, y) across the view and z along it fits once |x| <= tanX (z + d) and
    // |y| <= tanY (z + d): the least d is the largest of |x| / tanX - z and |y| / tanY - z.
    // For a box the largest of these over its eight corners is, per term, the term at the
    // centre plus the term's size along each of the box's three half-edges.
    const Vec3 terms[4] = {right / tanX - forward, -right / tanX - forward, up / tanY - forward,
                           -up / tanY - forward};
    // Starting at 0 keeps a group that fits with room to spare from pulling the camera forward.
    float needed = 0;
    for (const Box& box : _boxes) {
        const GameObject* object = box.object.Get();
        if (!object || !object->ActiveInHierarchy()) {
            continue;
        }
        const Vec3 half = box.size * 0.5f;
        if (box.billboard) {
            const Vec3 billboardCentre = object->transform().Position() + box.center;
            // Bit 0 of `corner` picks the side, bit 1 top or bottom. Spreading the corners along
            // the camera's own axes is what makes the rectangle face it.
            for (int corner = 0; corner < 4; ++corner) {
                const float sx = corner & 1 ? 1.0f : -1.0f;
                const float sy = corner & 2 ? 1.0f : -1.0f;
                const Vec3 v = billboardCentre + right * (sx * half.x) + up * (sy * half.y) - position;
                const float z = glm::dot(v, forward);
                needed = std::max({needed, std::fabs(glm::dot(v, right)) / tanX - z,
                                   std::fabs(glm::dot(v, up)) / tanY - z});
            }
            continue;
        }
        const Mat4& world = object->transform().LocalToWorldMatrix();
        const Vec3 centre = Vec3(world * Vec4(box.center, 1)) - position;
        // The matrix columns carry the object's rotation and scale, so these are half-edges in
        // world space.
        const Vec3 edges[3] = {Vec3(world[0]) * half.x, Vec3(world[1]) * half.y, Vec3(world[2]) * half.z};
        for (const Vec3& term : terms) {
            needed = std::max(needed, glm::dot(term, centre) + std::fabs(glm::dot(term, edges[0])) +
                                          std::fabs(glm::dot(term, edges[1])) +
                                          std::fabs(glm::dot(term, edges[2])));
        }
    }
    return std::min(needed, _maxDolly);
}

void GroupFraming::Apply(Transform& camera, float fieldOfView, float aspect, float deltaTime) {
    const Vec3 position = camera.Position();
    const Quat rotation = camera.Rotation();
    // `camera` must arrive without the previous dolly: the need is measured from that placement,
    // and the whole of _dolly is applied again below.
    const float needed = NeededDolly(position, rotation, fieldOfView, aspect);
    if (needed >= _dolly) {
        _dolly = needed;
    } else {
        // At a return speed of 2, a step of 0.1 s takes a fifth of the way: from 5 towards 3 gives
        // 4.6. The upper clamp stops a long frame from overshooting.
        _dolly += (needed - _dolly) * std::clamp(deltaTime * _returnSpeed, 0.0f, 1.0f);
    }
    if (_dolly > 0) {
        camera.SetPosition(position - rotation * math::Forward() * _dolly);
    }
}

} // namespace platform
