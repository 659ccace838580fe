/*
 * Turns the joint's authored axes, limits and drives into a Bullet six-degree-of-freedom
 * constraint and keeps it up to date. Changes to anchors or axes discard the rest frames and mark
 * the joint dirty, so that Rebuild captures the current pose anew; changes to limits and drives
 * are written into the live constraint. ApplySettings has to run before ApplyTarget, which uses
 * the limits and drive flags it stores. Around each step, PreStep tunes the softness of position
 * drives and PostStep compares the measured load with the break limits.
 */
#include "platform/physics/ConfigurableJoint.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/Proxy.h"
#include "platform/physics/detail/WorldCore.h"
#include "platform/scene/GameObject.h"

#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <limits>

namespace platform {

using detail::ToBt;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Bullet's frame axes in joint space: Bullet x = joint y, Bullet y = joint x (the twist, kept
// as the middle axis of the Euler decomposition), Bullet z = -joint z.
const glm::mat3& JointToBullet() {
    // The vectors are columns. Negating z keeps the determinant at +1, so this is a proper
    // rotation and products with it can still become quaternions. The matrix is also its own
    // inverse.
    static const glm::mat3 p(Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1));
    return p;
}
// Joint axis (0 = x, 1 = y, 2 = z) -> Bullet axis.
constexpr int kBulletAxis[3] = {1, 0, 2};

// Builds an orthonormal, right-handed basis with the joint axes as columns; the default axes give
// the identity. A unit vector has squared length 1, so a result below 0.5 means that no usable
// direction came out and a fallback is needed.
glm::mat3 JointBasis(Vec3 axis, Vec3 secondary) {
    Vec3 right = math::Normalized(axis);
    if (math::SqrMagnitude(right) < 0.5f) {
        right = Vec3(1, 0, 0);
    }
    Vec3 forward = math::Normalized(glm::cross(right, secondary));
    if (math::SqrMagnitude(forward) < 0.5f) {
        // Secondary parallel to the axis: any perpendicular will do.
        forward =
            math::Normalized(glm::cross(right, std::fabs(right.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1)));
    }
    const Vec3 up = glm::cross(forward, right);
    return glm::mat3(right, up, forward);
}

btTransform Frame(const Vec3& p, const Quat& q) {
    return ToBt(p, q);
}

// Values from 1e30 up count as unlimited, which covers infinity as well as very large authored
// numbers.
bool Finite(float v) {
    return v < 1e30f;
}

} // namespace

ConfigurableJoint::ConfigurableJoint() : _breakForce(kInf), _breakTorque(kInf) {}

ConfigurableJoint::~ConfigurableJoint() {
    if (_registered && _world) {
        _world->Core().Unregister(*this);
    }
}

void ConfigurableJoint::Awake() {
    if (!_world) {
        _world = PhysicsWorld::Acquire();
    }
}

void ConfigurableJoint::OnEnable() {
    Awake();
    _world->Core().Register(*this);
}

void ConfigurableJoint::OnDisable() {
    if (_registered) {
        _world->Core().Unregister(*this);
    }
}

void ConfigurableJoint::OnDestroy() {
    OnDisable();
}

Rigidbody* ConfigurableJoint::OwnBody() const {
    return gameObject().GetComponent<Rigidbody>();
}

// Keeps the joint lists of both bodies in step with the current ends. When the joint is
// unregistered both lookups yield null, so the call only removes it from the lists.
void ConfigurableJoint::Relink() {
    Rigidbody* own = _registered ? OwnBody() : nullptr;
    Rigidbody* other = _registered ? _connected.Get() : nullptr;
    const auto unlink = [this](Rigidbody* rb) {
        if (rb) {
            std::erase(rb->_joints, this);
        }
    };
    const auto link = [this](Rigidbody* rb) {
        if (rb && std::find(rb->_joints.begin(), rb->_joints.end(), this) == rb->_joints.end()) {
            rb->_joints.push_back(this);
        }
    };
    if (own != _linkedOwn) {
        unlink(_linkedOwn);
        _linkedOwn = own;
    }
    if (other != _linkedConnected) {
        unlink(_linkedConnected);
        _linkedConnected = other;
    }
    // Linking again is needed even for an end that did not change. If both ends were body A and
    // the connected end moves to B, the unlink above also removed the entry A needs as own body.
    // The search in link prevents duplicates.
    link(_linkedOwn);
    link(_linkedConnected);
}

void ConfigurableJoint::FramesChanged() {
    // The next Rebuild takes the pose of that moment as the new rest pose, so changing an anchor
    // or axis on a bent joint makes the bent pose its rest.
    _framesValid = false;
    if (_registered) {
        _world->Core().MarkDirty(*this);
    }
}

void ConfigurableJoint::SettingsChanged() {
    // Without a constraint the stored values are enough, since Rebuild applies them to the one it
    // creates.
    if (_constraint) {
        ApplySettings();
        ApplyTarget(); // wakes the bodies too
    }
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
    _connected = body;
    FramesChanged();
}
void ConfigurableJoint::SetAnchor(const Vec3& anchor) {
    _anchor = anchor;
    FramesChanged();
}
void ConfigurableJoint::SetConnectedAnchor(const Vec3& anchor) {
    _connectedAnchor = anchor;
    FramesChanged();
}
void ConfigurableJoint::SetAutoConfigureConnectedAnchor(bool on) {
    _autoConnectedAnchor = on;
    FramesChanged();
}
void ConfigurableJoint::SetAxis(const Vec3& axis) {
    _axis = axis;
    FramesChanged();
}
void ConfigurableJoint::SetSecondaryAxis(const Vec3& axis) {
    _secondaryAxis = axis;
    FramesChanged();
}
void ConfigurableJoint::SetConfiguredInWorldSpace(bool worldSpace) {
    _worldSpace = worldSpace;
    FramesChanged();
}
void ConfigurableJoint::SetMotion(int axis, ConfigurableJointMotion m) {
    // Indices 0 to 2 are the linear axes x, y, z and 3 to 5 the angular ones; the index is not
    // checked.
    _motion[axis] = m;
    SettingsChanged();
}
void ConfigurableJoint::SetLinearLimit(SoftJointLimit limit) {
    _linearLimit = limit;
    SettingsChanged();
}
void ConfigurableJoint::SetLowAngularXLimit(SoftJointLimit limit) {
    _lowX = limit;
    SettingsChanged();
}
void ConfigurableJoint::SetHighAngularXLimit(SoftJointLimit limit) {
    _highX = limit;
    SettingsChanged();
}
void ConfigurableJoint::SetAngularYLimit(SoftJointLimit limit) {
    _limitY = limit;
    SettingsChanged();
}
void ConfigurableJoint::SetAngularZLimit(SoftJointLimit limit) {
    _limitZ = limit;
    SettingsChanged();
}
void ConfigurableJoint::SetAngularXDrive(const JointDrive& d) {
    _driveX = d;
    SettingsChanged();
}
void ConfigurableJoint::SetAngularYZDrive(const JointDrive& d) {
    _driveYZ = d;
    SettingsChanged();
}
void ConfigurableJoint::SetSlerpDrive(const JointDrive& d) {
    _driveSlerp = d;
    SettingsChanged();
}
void ConfigurableJoint::SetRotationDriveMode(RotationDriveMode mode) {
    _driveMode = mode;
    SettingsChanged();
}
void ConfigurableJoint::SetTargetRotation(const Quat& rotation) {
    const Quat q = glm::normalize(rotation);
    // An unchanged target returns early so that setting it repeatedly does not keep waking
    // sleeping bodies.
    if (q == _targetRotation) {
        return;
    }
    _targetRotation = q;
    if (_constraint) {
        ApplyTarget();
    }
}
// These rebuild the constraint but keep its rest frames.
void ConfigurableJoint::SetBreakForce(float force) {
    // Load feedback is attached in Rebuild only when a break limit is finite, so going from
    // infinite to finite needs a new constraint.
    _breakForce = force;
    if (_registered) {
        _world->Core().MarkDirty(*this);
    }
}
void ConfigurableJoint::SetBreakTorque(float torque) {
    _breakTorque = torque;
    if (_registered) {
        _world->Core().MarkDirty(*this);
    }
}
void ConfigurableJoint::SetEnableCollision(bool enable) {
    // Bullet takes this choice when the constraint is added to the world, hence the rebuild.
    _enableCollision = enable;
    if (_registered) {
        _world->Core().MarkDirty(*this);
    }
}

void ConfigurableJoint::RemoveConstraint() {
    // The Bullet world holds a raw pointer to the constraint, and the constraint one to the
    // feedback, so they are released in that order: world entry, constraint, feedback.
    if (_constraint && _inWorld && _world) {
        _world->BulletWorld().removeConstraint(_constraint.get());
    }
    _inWorld = false;
    _constraint.reset();
    _feedback.reset();
}

// Drops the old constraint and creates a new one from the stored frames and settings. Relink comes
// before the early returns, so the bodies list this joint even while it cannot be simulated yet.
void ConfigurableJoint::Rebuild() {
    RemoveConstraint();
    Relink();
    if (_broken) {
        return;
    }
    Rigidbody* own = OwnBody();
    Rigidbody* other = _connected.Get();
    const auto live = [](Rigidbody* rb) {
        return rb && rb->_registered && !rb->_carrier && rb->_proxy && rb->_proxy->inWorld;
    };
    if (!live(own) || (other && !live(other))) {
        return; // joined once both bodies are simulated on their own
    }
    const Transform& ot = own->transform();
    // Valid frames are reused, so a rebuild for another reason, such as a new break force, keeps
    // the original rest pose even if the bodies have moved since.
    if (!_framesValid) {
        // The rest frame: the joint frame in this body and the same world frame in the other.
        glm::mat3 basis = JointBasis(_axis, _secondaryAxis);
        if (_worldSpace) {
            // World-space axes are brought into the body's local space, where the rest of the
            // calculation expects them.
            basis = glm::mat3_cast(glm::inverse(ot.Rotation())) * basis;
        }
        _frameOwnRot = glm::normalize(glm::quat_cast(basis * JointToBullet()));
        // The frames carry no scale, so it is applied to the anchor here: (0, 0.5, 0) at scale 2
        // becomes (0, 1, 0).
        _frameOwnPos = _anchor * ot.LossyScale();
        const Quat worldRot = ot.Rotation() * _frameOwnRot;
        const Vec3 worldPos = ot.Position() + ot.Rotation() * _frameOwnPos;
        if (other) {
            const Transform& ct = other->transform();
            const Quat inv = glm::inverse(ct.Rotation());
            // Both frames describe the same world orientation at this moment, which makes the
            // joint angles zero in the rest pose.
            _frameOtherRot = inv * worldRot;
            if (_autoConnectedAnchor) {
                _frameOtherPos = inv * (worldPos - ct.Position());
                const Vec3 s = ct.LossyScale();
                // Divides by the scale while keeping its sign: an offset of 3 at scale -2 gives
                // -1.5. The lower bound avoids a division by zero, and a zero scale yields 0
                // through its sign.
                _connectedAnchor = _frameOtherPos / glm::max(glm::abs(s), Vec3(1e-6f)) * glm::sign(s);
            } else {
                _frameOtherPos = _connectedAnchor * ct.LossyScale();
            }
        } else {
            // With no connected body the other frame is expressed directly in world space, without
            // any scale.
            _frameOtherRot = worldRot;
            if (_autoConnectedAnchor) {
                _frameOtherPos = worldPos;
                _connectedAnchor = worldPos;
            } else {
                _frameOtherPos = _connectedAnchor;
            }
        }
        _framesValid = true;
    }
    // Bullet's frames are relative to each body's centre of mass.
    const btTransform frameB = Frame(_frameOwnPos - own->_centerOfMass, _frameOwnRot);
    btRigidBody* ownBody = own->Body();
    // The connected body, or Bullet's fixed body, is A and this object's body is B. PostStep
    // depends on this order when it reads the load on body B.
    if (other) {
        const btTransform frameA = Frame(_frameOtherPos - other->_centerOfMass, _frameOtherRot);
        _constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*other->Body(), *ownBody, frameA,
                                                                       frameB, RO_XYZ);
    } else {
        _constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
            btTypedConstraint::getFixedBody(), *ownBody, Frame(_frameOtherPos, _frameOtherRot), frameB,
            RO_XYZ);
    }
    if (Finite(_breakForce) || Finite(_breakTorque)) {
        _feedback = std::make_unique<btJointFeedback>();
        _constraint->setJointFeedback(_feedback.get());
        _constraint->enableFeedback(true);
    }
    ApplySettings();
    ApplyTarget();
    // The second argument disables collisions between the linked bodies, hence the negation.
    _world->BulletWorld().addConstraint(_constraint.get(), !_enableCollision);
    _inWorld = true;
    ownBody->activate();
}

// Slerp mode uses one drive for all three angular axes; otherwise x has its own and y and z share
// one. The argument is a joint axis, not a Bullet axis.
const JointDrive& ConfigurableJoint::DriveOf(int jointAxis) const {
    if (_driveMode == RotationDriveMode::Slerp) {
        return _driveSlerp;
    }
    return jointAxis == 0 ? _driveX : _driveYZ;
}

void ConfigurableJoint::ApplySettings() {
    btGeneric6DofSpring2Constraint& c = *_constraint;
    const float deg = math::Deg2Rad;
    for (int axis = 0; axis < 3; ++axis) {
        const int b = kBulletAxis[axis];
        switch (_motion[axis]) {
        case ConfigurableJointMotion::Locked:
            c.setLimit(b, 0, 0);
            break;
        case ConfigurableJointMotion::Limited:
            c.setLimit(b, -_linearLimit.limit, _linearLimit.limit);
            break;
        case ConfigurableJointMotion::Free:
            // Bullet treats an axis whose lower limit exceeds its upper one as free.
            c.setLimit(b, 1, -1);
            break;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        const int b = kBulletAxis[axis];
        const ConfigurableJointMotion motion = _motion[3 + axis];
        const JointDrive& d = DriveOf(axis);
        // Limits in Bullet's own angle convention (its angles run against the right-hand rule
        // about the twist axis, hence the reversal there).
        float lo = 1, hi = -1;
        if (motion == ConfigurableJointMotion::Locked) {
            lo = hi = 0;
        } else if (motion == ConfigurableJointMotion::Limited) {
            if (axis == 0) {
                // Negating the range also swaps its ends: authored limits of -20 and 70 degrees
                // become -70 to 20, about -1.22 to 0.35 radians.
                lo = -_highX.limit * deg;
                hi = -_lowX.limit * deg;
            } else {
                const float l = (axis == 1 ? _limitY : _limitZ).limit * deg;
                lo = -l;
                hi = l;
            }
        }
        // Stored because a position drive replaces the constraint's own limits; ApplyTarget clamps
        // to these instead. A free axis keeps 1 and -1, which ApplyTarget recognises as no range.
        _nativeLow[b] = lo;
        _nativeHigh[b] = hi;
        _softDrive[b] = motion != ConfigurableJointMotion::Locked && d.positionSpring > 0;
        // Driven axes get their limits in ApplyTarget and their softness in PreStep. The others
        // are reset to firm stops here, because an earlier drive may have left soft parameters on
        // the row.
        if (!_softDrive[b]) {
            c.setLimit(3 + b, lo, hi);
            c.setParam(BT_CONSTRAINT_STOP_ERP, 0.2f, 3 + b);
            c.setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, 3 + b);
        }
        // A damper without a spring damps through Bullet's spring row.
        const bool damperOnly =
            !_softDrive[b] && d.positionDamper > 0 && motion != ConfigurableJointMotion::Locked;
        c.enableSpring(3 + b, damperOnly);
        // Zero stiffness leaves no pull towards the equilibrium point, so the row resists only
        // motion. Axes without a lone damper have the row switched off, which clears an earlier
        // setting.
        c.setStiffness(3 + b, 0);
        c.setDamping(3 + b, damperOnly ? d.positionDamper : 0, true);
    }
}

void ConfigurableJoint::ApplyTarget() {
    // The drives aim for the rotation from rest (in joint space) that is the inverse of the
    // target rotation; in Bullet's frame axes that is P^T R P.
    const glm::mat3& p = JointToBullet();
    const glm::mat3 r = glm::transpose(p) * glm::mat3_cast(glm::inverse(_targetRotation)) * p;
    // glm indexes column first while btMatrix3x3 takes its elements row by row, so r[1][0] is row
    // 0, column 1.
    const btMatrix3x3 m(r[0][0], r[1][0], r[2][0], r[0][1], r[1][1], r[2][1], r[0][2], r[1][2], r[2][2]);
    btVector3 euler;
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(m, euler);
    for (int b = 0; b < 3; ++b) {
        float target = euler[b];
        if (_nativeLow[b] <= _nativeHigh[b]) {
            // With a range of -70 to 20 degrees, a computed angle of 30 is held at 20, so the
            // drive does not pull past the authored limit.
            target = std::clamp(target, _nativeLow[b], _nativeHigh[b]);
        }
        _driveTarget[b] = target;
        _constraint->setEquilibriumPoint(3 + b, target);
        if (_softDrive[b]) {
            // Equal limits turn the stop into a row that pulls the axis to the target; PreStep
            // makes it yield like a spring.
            _constraint->setLimit(3 + b, target, target);
        }
    }
    // A body at rest is asleep; a new target must move it.
    _constraint->getRigidBodyA().activate();
    _constraint->getRigidBodyB().activate();
}

// Runs the drive update before a step of length dt. The softness depends on dt, the current error
// and the bodies' orientation, so it cannot be set once in ApplySettings.
void ConfigurableJoint::PreStep(float dt) {
    if (!_constraint || dt <= 0 || !(_softDrive[0] || _softDrive[1] || _softDrive[2])) {
        return;
    }
    btGeneric6DofSpring2Constraint& c = *_constraint;
    // Refreshes the angles and axes read below from the bodies' current transforms.
    c.calculateTransforms();
    const btRigidBody& a = c.getRigidBodyA();
    const btRigidBody& b = c.getRigidBodyB();
    for (int axis = 0; axis < 3; ++axis) {
        // Drives are looked up by joint axis, but the flags, targets and constraint rows use the
        // Bullet axis.
        const int n = kBulletAxis[axis];
        if (!_softDrive[n]) {
            continue;
        }
        const JointDrive& d = DriveOf(axis);
        float k = d.positionSpring;
        // The maximum force caps the pull: a lower stiffness at this error.
        const float error = std::fabs(c.getAngle(n) - _driveTarget[n]);
        if (Finite(d.maximumForce) && error > 1e-6f) {
            // With a spring of 100, a maximum of 10 and an error of 0.5 rad, the stiffness drops
            // to 20, so the pull is 20 * 0.5 = 10. Tiny errors skip the division.
            k = std::min(k, d.maximumForce / error);
        }
        // Implicit spring-damper as a soft constraint row: error reduction h k / (h k + d),
        // mixing 1 / (K h (h k + d)) with K the row's inverse inertia (Bullet scales the
        // mixing by it).
        const btVector3 ax = c.getAxis(n);
        const float inverseInertia =
            ax.dot(a.getInvInertiaTensorWorld() * ax) + ax.dot(b.getInvInertiaTensorWorld() * ax);
        const float hk = dt * k;
        const float soft = hk + std::max(d.positionDamper, 0.0f);
        // Both values are divisors below. The inverse inertia is zero when neither body can turn
        // about this axis.
        if (inverseInertia <= 0 || soft <= 0) {
            continue;
        }
        // For dt 0.02, stiffness 100 and damper 2, hk is 2 and soft is 4, giving an error
        // reduction of 0.5. With an inverse inertia of 5 the mixing is 1 / (5 * 0.02 * 4) = 2.5.
        c.setParam(BT_CONSTRAINT_STOP_ERP, hk / soft, 3 + n);
        c.setParam(BT_CONSTRAINT_STOP_CFM, 1.0f / (inverseInertia * dt * soft), 3 + n);
    }
}

// Returns true on the step in which the joint breaks; afterwards the constraint is gone and the
// result is false. Without a finite break limit there is no feedback to test.
bool ConfigurableJoint::PostStep() {
    if (!_constraint || !_feedback) {
        return false;
    }
    // Both magnitudes are copied out first, since RemoveConstraint frees the feedback.
    const float force = _feedback->m_appliedForceBodyB.length();
    const float torque = _feedback->m_appliedTorqueBodyB.length();
    if (force > _breakForce || torque > _breakTorque) {
        // The flag makes later Rebuild calls stop before they create a constraint, so a broken
        // joint does not come back.
        _broken = true;
        RemoveConstraint();
        return true;
    }
    return false;
}

} // namespace platform
