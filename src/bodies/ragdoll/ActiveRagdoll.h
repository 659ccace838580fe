#pragma once
// Makes a physical skeleton follow an animated one. Every physics step the animated copy is
// moved (and turned) so its torso sits on the physical torso, and each physical joint's angular
// drives are aimed at the local rotation of the matching animated bone: the joint of physical
// bone i follows animated bone i + 1 (the animated torso, first in its list, has no joint). The
// drive strengths found on the joints at start-up are kept, so the ragdoll can be made limp and
// stiff again, or scaled, without losing them.
//
// Starts by itself when its object awakes (so the skeletons must be built by then). Bones are
// found depth-first below the two torsos unless set beforehand.
#include "bodies/ragdoll/AnimatedBone.h"
#include "bodies/ragdoll/JointData.h"
#include "bodies/ragdoll/PhysicalBone.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"

#include <unordered_map>
#include <vector>

namespace platform {
class Animator;
class ConfigurableJoint;
class Rigidbody;
class Transform;
} // namespace platform

namespace stompix::ragdoll {

class ActiveRagdoll : public platform::Component {
public:
    // Authored settings (set before the object awakes).
    void SetSolverIterations(int iterations) { _solverIterations = iterations; }
    void SetVelocitySolverIterations(int iterations) { _velSolverIterations = iterations; }
    void SetMaxAngularVelocity(float radiansPerSecond) { _maxAngularVelocity = radiansPerSecond; }
    void SetSyncTorsoPositions(bool sync) { _syncTorsoPositions = sync; }
    void SetSyncTorsoRotations(bool sync) { _syncTorsoRotations = sync; }
    void SetRootJoint(platform::ConfigurableJoint* joint) { _rootJoint = joint; }
    void SetAnimatedTorso(platform::Transform* torso);
    void SetPhysicalTorso(platform::Rigidbody* torso) { _physicalTorso = torso; }
    void SetAnimatedAnimator(platform::Animator* animator) { _animatedAnimator = animator; }
    /// Bone lists; when left empty they are searched at Initialize.
    void SetAnimatedBones(std::vector<AnimatedBone*> bones);
    void SetPhysicalBones(std::vector<PhysicalBone*> bones);

    /// Finds the bones, gives every physical bone's body the solver settings, remembers the
    /// joints' rotations and drives, and turns the ragdoll on. Runs by itself on Awake.
    void Initialize();
    /// Limp (false: every spring 0, no more targets) or stiff again (true: the authored springs).
    /// Dampers and maximum forces are left as they are. Torso syncing goes on either way.
    void Toggle(bool toggle);
    /// Every spring becomes its authored value times `multiplier`; dampers and maximum forces
    /// are left as they are.
    void SetMultiplier(float multiplier);
    /// Ramps the strength from 0 to `multiplier` over 8 s (ease OutCubic).
    void DoSetMultiplier(float multiplier);
    /// Stops the per-step work until the next Initialize.
    void Dispose();

    const std::vector<AnimatedBone*>& AnimatedBones() const { return _animatedBones; }
    const std::vector<PhysicalBone*>& PhysicalBones() const { return _physicalBones; }
    const std::vector<platform::ConfigurableJoint*>& Joints() const { return _joints; }
    /// Joints followed by the root joint.
    const std::vector<platform::ConfigurableJoint*>& JointsWithRoot() const { return _jointsWithRoot; }
    const std::vector<platform::Rigidbody*>& Rigidbodies() const { return _rigidbodies; }
    platform::Rigidbody* PhysicalTorso() const { return _physicalTorso.Get(); }
    bool IsActive() const { return _isActive; }
    bool IsInitialized() const { return _isInitialized; }

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void SetBodyParts();
    void SetInitialJointRotations();
    void SetInitialAngularDrives();
    void SyncAnimatedBody();
    void UpdateJointRotations();
    void ApplySprings(float scale);

    int _solverIterations = 12;
    int _velSolverIterations = 4;
    float _maxAngularVelocity = 50;
    bool _syncTorsoPositions = true;
    bool _syncTorsoRotations = true;
    platform::Ref<platform::ConfigurableJoint> _rootJoint;
    platform::Transform* _animatedTorso = nullptr;
    platform::Ref<platform::GameObject> _animatedTorsoObject;
    platform::Ref<platform::Rigidbody> _physicalTorso;
    platform::Ref<platform::Animator> _animatedAnimator;
    platform::Transform* _animatedTransform = nullptr;
    bool _isInitialized = false;
    bool _isActive = true;
    std::vector<platform::Quat> _initialJointsRotation;
    std::unordered_map<const platform::ConfigurableJoint*, JointData> _boneDrives;
    std::vector<AnimatedBone*> _animatedBones;
    std::vector<PhysicalBone*> _physicalBones;
    std::vector<platform::ConfigurableJoint*> _joints;
    std::vector<platform::ConfigurableJoint*> _jointsWithRoot;
    std::vector<platform::Rigidbody*> _rigidbodies;
    size_t _drivenJoints = 0;
};

} // namespace stompix::ragdoll
