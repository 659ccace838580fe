#pragma once
// A joint between the rigid body on this object and a connected body (or the world), on
// Bullet's generic six-degree-of-freedom spring constraint. Each of the three linear and three
// angular axes is locked, limited or free; angular drives pull the body towards a target
// rotation. The joint frame is built from the primary axis (x) and the secondary axis (y), both
// in the body's local space (or in world space when configured so): x = axis, z = normalize(x ×
// secondary), y = z × x. The relative rotation of the two bodies when the joint is created is
// its rest rotation; targetRotation is given in joint space relative to that rest rotation, and
// the drives turn the body until its rotation from rest, in joint space, is the inverse of it.
//
// The twist (x) axis is the middle axis of Bullet's Euler decomposition (the outer axes carry
// the swing), so twist limits must stay inside +-90 degrees.
//
// A position drive (spring above 0) holds its axis at the target angle as a soft constraint
// solved with the joint itself, its softness taken from spring and damper: it stays stable at
// any strength and step length, as the drive of a character's light bones must. While it
// drives, the axis' limits bound the target instead of the motion. A drive with a damper only
// damps the axis.
#include "platform/physics/JointTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

#include <memory>

class btGeneric6DofSpring2Constraint;
struct btJointFeedback;

namespace platform {

class PhysicsWorld;
class Rigidbody;
namespace detail {
class WorldCore;
} // namespace detail

class ConfigurableJoint : public Component {
public:
    ConfigurableJoint();
    ~ConfigurableJoint() override;

    /// The body at the other end; nullptr joins the body to a fixed point in the world.
    Rigidbody* ConnectedBody() const { return _connected.Get(); }
    void SetConnectedBody(Rigidbody* body);
    /// Joint position in this object's local space (default origin).
    const Vec3& Anchor() const { return _anchor; }
    void SetAnchor(const Vec3& anchor);
    /// Joint position in the connected body's local space (world space without one). While
    /// AutoConfigureConnectedAnchor is on (default) it is computed from Anchor at creation.
    const Vec3& ConnectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(const Vec3& anchor);
    bool AutoConfigureConnectedAnchor() const { return _autoConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool on);
    /// Primary (default (1, 0, 0)) and secondary (default (0, 1, 0)) axes.
    const Vec3& Axis() const { return _axis; }
    void SetAxis(const Vec3& axis);
    const Vec3& SecondaryAxis() const { return _secondaryAxis; }
    void SetSecondaryAxis(const Vec3& axis);
    /// Axes given in world space instead of the body's local space (default false).
    bool ConfiguredInWorldSpace() const { return _worldSpace; }
    void SetConfiguredInWorldSpace(bool worldSpace);

    /// Freedom of each axis (all Free by default).
    ConfigurableJointMotion XMotion() const { return _motion[0]; }
    ConfigurableJointMotion YMotion() const { return _motion[1]; }
    ConfigurableJointMotion ZMotion() const { return _motion[2]; }
    ConfigurableJointMotion AngularXMotion() const { return _motion[3]; }
    ConfigurableJointMotion AngularYMotion() const { return _motion[4]; }
    ConfigurableJointMotion AngularZMotion() const { return _motion[5]; }
    void SetXMotion(ConfigurableJointMotion m) { SetMotion(0, m); }
    void SetYMotion(ConfigurableJointMotion m) { SetMotion(1, m); }
    void SetZMotion(ConfigurableJointMotion m) { SetMotion(2, m); }
    void SetAngularXMotion(ConfigurableJointMotion m) { SetMotion(3, m); }
    void SetAngularYMotion(ConfigurableJointMotion m) { SetMotion(4, m); }
    void SetAngularZMotion(ConfigurableJointMotion m) { SetMotion(5, m); }

    /// Distance a limited linear axis may travel either way from rest (metres).
    SoftJointLimit LinearLimit() const { return _linearLimit; }
    void SetLinearLimit(SoftJointLimit limit);
    /// Twist limits about the primary axis, degrees (low <= 0 <= high), and the symmetric swing
    /// limits about y and z.
    SoftJointLimit LowAngularXLimit() const { return _lowX; }
    SoftJointLimit HighAngularXLimit() const { return _highX; }
    SoftJointLimit AngularYLimit() const { return _limitY; }
    SoftJointLimit AngularZLimit() const { return _limitZ; }
    void SetLowAngularXLimit(SoftJointLimit limit);
    void SetHighAngularXLimit(SoftJointLimit limit);
    void SetAngularYLimit(SoftJointLimit limit);
    void SetAngularZLimit(SoftJointLimit limit);

    /// Drives towards TargetRotation (all zero by default: no drive).
    JointDrive AngularXDrive() const { return _driveX; }
    JointDrive AngularYZDrive() const { return _driveYZ; }
    JointDrive SlerpDrive() const { return _driveSlerp; }
    void SetAngularXDrive(const JointDrive& d);
    void SetAngularYZDrive(const JointDrive& d);
    void SetSlerpDrive(const JointDrive& d);
    RotationDriveMode GetRotationDriveMode() const { return _driveMode; }
    void SetRotationDriveMode(RotationDriveMode mode);
    const Quat& TargetRotation() const { return _targetRotation; }
    void SetTargetRotation(const Quat& rotation);

    /// Force (N) and torque (N m) above which the joint breaks and is destroyed (default
    /// infinite).
    float BreakForce() const { return _breakForce; }
    void SetBreakForce(float force);
    float BreakTorque() const { return _breakTorque; }
    void SetBreakTorque(float torque);
    /// Whether the two joined bodies collide with each other (default false).
    bool EnableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool enable);

    /// True once the joint has broken.
    bool IsBroken() const { return _broken; }
    /// The Bullet constraint while the joint is in the world (tests, benchmarks).
    btGeneric6DofSpring2Constraint* BulletConstraint() const { return _constraint.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::WorldCore;
    friend class Rigidbody;

    void SetMotion(int axis, ConfigurableJointMotion m);
    void FramesChanged();
    void SettingsChanged();
    /// (Re)creates the constraint when both bodies are in the world (world structure sync).
    void Rebuild();
    void RemoveConstraint();
    void ApplySettings();
    void ApplyTarget();
    void PreStep(float dt);
    const JointDrive& DriveOf(int jointAxis) const;
    bool PostStep();
    Rigidbody* OwnBody() const;
    void Relink();

    Ref<Rigidbody> _connected;
    Vec3 _anchor{0};
    Vec3 _connectedAnchor{0};
    bool _autoConnectedAnchor = true;
    Vec3 _axis{1, 0, 0};
    Vec3 _secondaryAxis{0, 1, 0};
    bool _worldSpace = false;
    ConfigurableJointMotion _motion[6] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                          ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                          ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
    SoftJointLimit _linearLimit{};
    SoftJointLimit _lowX{}, _highX{}, _limitY{}, _limitZ{};
    JointDrive _driveX{}, _driveYZ{}, _driveSlerp{};
    RotationDriveMode _driveMode = RotationDriveMode::XYAndZ;
    Quat _targetRotation = math::Identity();
    float _breakForce;
    float _breakTorque;
    bool _enableCollision = false;
    bool _broken = false;

    // Physics-world bookkeeping.
    std::shared_ptr<PhysicsWorld> _world;
    bool _registered = false;
    bool _dirty = false;
    bool _framesValid = false;
    bool _inWorld = false;
    Rigidbody* _linkedOwn = nullptr; // bodies whose joint lists hold this joint
    Rigidbody* _linkedConnected = nullptr;
    // Joint frames at creation, in each body's transform space (not its centre-of-mass frame).
    Vec3 _frameOwnPos{0};
    Quat _frameOwnRot = math::Identity();
    Vec3 _frameOtherPos{0};
    Quat _frameOtherRot = math::Identity();
    std::unique_ptr<btGeneric6DofSpring2Constraint> _constraint;
    std::unique_ptr<btJointFeedback> _feedback;
    bool _softDrive[3] = {false, false, false}; // per Bullet angular axis: a position drive
    float _nativeLow[3] = {0, 0, 0};            // authored limits in Bullet's angle convention
    float _nativeHigh[3] = {0, 0, 0};
    float _driveTarget[3] = {0, 0, 0};
    int _listIndex = -1;
};

} // namespace platform
