/*
 * Drives physical bones towards the matching transforms of an animated skeleton. In each fixed
 * step a living puppet gathers its usable bones, pulls each towards its target pose, and replaces
 * the net horizontal part of those pulls with one carry force that moves the whole body after the
 * animated centre of mass. While held, the bones are not simulated and are placed at recorded
 * offsets from their targets instead; when dead or unpinned they get no forces. The last target
 * centre of mass is kept between steps to derive its velocity, and is forgotten whenever the
 * driving is interrupted by these states.
 */
#include "platform/physics/Puppet.h"

#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Rotation from `from` to `to` as an axis times angle (radians), the short way round.
Vec3 RotationError(const Quat& from, const Quat& to) {
    // The difference is taken in world axes. Since d and -d are the same rotation, a negative w is
    // flipped to get the turn of at most 180 degrees. For 90 degrees about y, s and d.w are both
    // 0.707, the angle is 1.571 and the result is (0, 1.571, 0).
    Quat d = to * glm::inverse(from);
    if (d.w < 0) {
        d = -d;
    }
    const Vec3 v(d.x, d.y, d.z);
    const float s = glm::length(v);
    if (s < 1e-7f) {
        return Vec3(0);
    }
    const float angle = 2.0f * std::atan2(s, d.w);
    return v * (angle / s);
}

// I_world * v for a body with principal inertia `inertia` along the axes of `rotation`.
Vec3 WorldInertiaTimes(const Quat& rotation, const Vec3& inertia, const Vec3& v) {
    // Turns v into the body's principal axes, scales it per axis, and turns it back. FixedUpdate
    // uses this to make a torque from a wanted angular acceleration.
    return rotation * (inertia * (glm::inverse(rotation) * v));
}

} // namespace

void Puppet::AddMuscle(Rigidbody& bone, Transform& target, float weight) {
    _muscles.push_back({Ref<Rigidbody>(&bone), Ref<GameObject>(&target.gameObject()), math::Clamp01(weight)});
    // Reserved here so that FixedUpdate can fill the list without allocating.
    _work.reserve(_muscles.size());
}

void Puppet::SetMuscleWeight(size_t index, float weight) {
    if (index < _muscles.size()) {
        _muscles[index].weight = math::Clamp01(weight);
    }
}

void Puppet::SetPinWeight(float weight) {
    _pinWeight = math::Clamp01(weight);
}

void Puppet::Kill() {
    // Must come first: a held puppet's bones go back to the simulation, at rest. If it was not
    // held, they keep their velocities and fall on from there.
    SetHeld(false);
    _state = PuppetState::Dead;
}

void Puppet::Resurrect() {
    _state = PuppetState::Alive;
    // Without this, the first step would read the target's whole move since the last driven step
    // as one step's velocity.
    _hasLastTarget = false;
}

void Puppet::SetHeld(bool held) {
    if (held == _held) {
        return;
    }
    _held = held;
    _holds.clear();
    for (const Muscle& m : _muscles) {
        Rigidbody* b = m.bone.Get();
        const GameObject* t = m.target.Get();
        if (held) {
            // A missing bone or target still gets an entry, so that _holds stays index-aligned
            // with _muscles.
            std::pair<Vec3, Quat> hold{Vec3(0), math::Identity()};
            if (b && t) {
                const Quat inverse = glm::inverse(t->transform().Rotation());
                // The offset is stored in the target's axes. A bone 1 m along +x from a target
                // yawed 90 degrees about y is stored as (0, 0, 1); once the target is back at yaw
                // 0, PlaceBones puts it 1 m along +z.
                hold = {inverse * (b->transform().Position() - t->transform().Position()),
                        inverse * b->transform().Rotation()};
            }
            _holds.push_back(hold);
        }
        if (b) {
            b->SetSimulated(!held);
            if (!held) {
                b->SetVelocity(Vec3(0));
                b->SetAngularVelocity(Vec3(0));
            }
        }
    }
    _hasLastTarget = false;
}

// Destroyed bones are skipped, so a puppet with none left is at rest. A speed equal to the
// threshold still counts as moving.
bool Puppet::AtRest(float speed, float angularSpeed) const {
    for (const Muscle& m : _muscles) {
        if (const Rigidbody* b = m.bone.Get()) {
            if (glm::length(b->Velocity()) >= speed || glm::length(b->AngularVelocity()) >= angularSpeed) {
                return false;
            }
        }
    }
    return true;
}

void Puppet::PlaceBones() {
    // A muscle added while the puppet is held has no recorded offset, so the second bound leaves
    // it out.
    for (size_t i = 0; i < _muscles.size() && i < _holds.size(); ++i) {
        Rigidbody* b = _muscles[i].bone.Get();
        const GameObject* t = _muscles[i].target.Get();
        if (b && t) {
            const Transform& tt = t->transform();
            const Quat q = tt.Rotation();
            b->transform().SetPositionAndRotation(tt.Position() + q * _holds[i].first, q * _holds[i].second);
        }
    }
}

void Puppet::SetPositionGains(float spring, float damper) {
    _positionSpring = std::max(spring, 0.0f);
    _positionDamper = std::max(damper, 0.0f);
}

void Puppet::SetRotationGains(float spring, float damper) {
    _rotationSpring = std::max(spring, 0.0f);
    _rotationDamper = std::max(damper, 0.0f);
}

void Puppet::SetCarryGains(float spring, float damper) {
    _carrySpring = std::max(spring, 0.0f);
    _carryDamper = std::max(damper, 0.0f);
}

// Counts kinematic and disabled bones too, which FixedUpdate leaves out of its own sums.
Vec3 Puppet::CenterOfMass() const {
    Vec3 sum(0);
    float mass = 0;
    for (const Muscle& m : _muscles) {
        if (const Rigidbody* b = m.bone.Get()) {
            sum += b->WorldCenterOfMass() * b->Mass();
            mass += b->Mass();
        }
    }
    return mass > 0 ? sum / mass : transform().Position();
}

Vec3 Puppet::TargetCenterOfMass() const {
    Vec3 sum(0);
    float mass = 0;
    for (const Muscle& m : _muscles) {
        const Rigidbody* b = m.bone.Get();
        const GameObject* t = m.target.Get();
        if (b && t) {
            sum += t->transform().TransformPoint(b->CenterOfMass()) * b->Mass();
            mass += b->Mass();
        }
    }
    return mass > 0 ? sum / mass : transform().Position();
}

void Puppet::FixedUpdate() {
    if (_held) {
        PlaceBones();
        return;
    }
    const float dt = Time::DeltaTime();
    if (_state == PuppetState::Dead || _pinWeight <= 0 || dt <= 0) {
        _hasLastTarget = false;
        return;
    }
    // Explicit damping goes unstable once kd * dt reaches 2; stay well below.
    const float maxDamper = 1.2f / dt;
    const float kd = std::min(_positionDamper, maxDamper);
    const float kr = _rotationSpring;
    const float dr = std::min(_rotationDamper, maxDamper);
    const float dc = std::min(_carryDamper, maxDamper);

    _work.clear();
    float totalMass = 0;
    Vec3 momentum(0), com(0), targetCom(0);
    for (const Muscle& m : _muscles) {
        Rigidbody* b = m.bone.Get();
        const GameObject* t = m.target.Get();
        // Skipped bones add nothing to the mass or the centres either, so the carry is sized for
        // the driven bones alone.
        if (!b || !t || b->IsKinematic() || !b->IsActiveAndEnabled()) {
            continue;
        }
        const Transform& tt = t->transform();
        Work w{b,
               b->WorldCenterOfMass(),
               tt.Position() + tt.Rotation() * b->CenterOfMass(),
               tt.Rotation(),
               b->Mass(),
               _pinWeight * m.weight,
               Vec3(0)};
        totalMass += w.mass;
        momentum += b->Velocity() * w.mass;
        com += w.position * w.mass;
        targetCom += w.target * w.mass;
        _work.push_back(w);
    }
    if (_work.empty() || totalMass <= 0) {
        return;
    }
    com /= totalMass;
    targetCom /= totalMass;
    const Vec3 comVelocity = momentum / totalMass;
    // Damping is measured against the figure's own horizontal motion, so posture pulls don't brake
    // its travel; vertical motion is damped against the world.
    const Vec3 referenceVelocity(comVelocity.x, 0, comVelocity.z);
    const Vec3 targetVelocity = _hasLastTarget ? (targetCom - _lastTargetCom) / dt : Vec3(0);
    _lastTargetCom = targetCom;
    _hasLastTarget = true;

    // Posture pulls; their net horizontal part is taken out again below.
    Vec3 netHorizontal(0);
    for (Work& w : _work) {
        // The gains give accelerations; multiplying by mass makes heavy and light bones respond
        // alike.
        const Vec3 f =
            w.weight * w.mass *
            (_positionSpring * (w.target - w.position) + kd * (referenceVelocity - w.bone->Velocity()));
        netHorizontal += Vec3(f.x, 0, f.z);
        w.force = f;
    }
    // The carry: the whole body towards the animated centre of mass, horizontally.
    Vec3 carry =
        _pinWeight * totalMass * (_carrySpring * (targetCom - com) + dc * (targetVelocity - comVelocity));
    carry.y = 0;
    // Spread by mass, this gives all bones the same extra acceleration and makes the horizontal
    // sum equal the carry. With 50 kg, a net pull of 30 N and a carry of 50 N, it is 0.4 m/s²,
    // adding the missing 20 N. Its y is 0, so vertical pulls stay as they are.
    const Vec3 perKg = (carry - netHorizontal) / totalMass;
    for (const Work& w : _work) {
        w.bone->AddForce(w.force + perKg * w.mass);
        const Quat q = w.bone->Rotation();
        const Vec3 error = RotationError(q, w.targetRotation);
        const Vec3 torque = w.weight * WorldInertiaTimes(q, w.bone->InertiaTensor(),
                                                         kr * error - dr * w.bone->AngularVelocity());
        w.bone->AddTorque(torque);
    }
}

} // namespace platform
