/*
 * Drives the joints of a physical skeleton from the local rotations of an animated one. Initialize
 * gathers the bones first, because the steps that record start rotations and authored drives read
 * the joint lists filled there, and only then lets FixedUpdate work. Each physics step moves the
 * animated copy onto the physical torso and, while the ragdoll is active, aims the joints again.
 * Strength changes all go through ApplySprings, which scales the stored drives.
 */
#include "bodies/ragdoll/ActiveRagdoll.h"

#include "bodies/ragdoll/ConfigurableJointExtensions.h"
#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>

namespace stompix::ragdoll {

using platform::ConfigurableJoint;
using platform::JointDrive;

void ActiveRagdoll::SetAnimatedTorso(platform::Transform* torso) {
    // The object reference is kept beside the plain pointer because SyncAnimatedBody tests it
    // before it reads the pointer.
    _animatedTorso = torso;
    _animatedTorsoObject = torso ? &torso->gameObject() : nullptr;
}

void ActiveRagdoll::SetAnimatedBones(std::vector<AnimatedBone*> bones) {
    _animatedBones = std::move(bones);
}

void ActiveRagdoll::SetPhysicalBones(std::vector<PhysicalBone*> bones) {
    _physicalBones = std::move(bones);
}

void ActiveRagdoll::Awake() {
    Initialize();
}

void ActiveRagdoll::Initialize() {
    platform::Animator* animator = _animatedAnimator.Get();
    _animatedTransform = animator ? &animator->transform() : nullptr;
    SetBodyParts();
    SetInitialJointRotations();
    SetInitialAngularDrives();
    Toggle(true);
    _isInitialized = true;
}

void ActiveRagdoll::SetBodyParts() {
    // Only an empty list is searched, so bones set beforehand, or found by an earlier Initialize,
    // are kept.
    if (_animatedBones.empty() && _animatedTorsoObject) {
        _animatedTorsoObject->GetComponentsInChildren(_animatedBones, true);
    }
    if (_physicalBones.empty() && _physicalTorso) {
        _physicalTorso->gameObject().GetComponentsInChildren(_physicalBones, true);
    }
    _joints.assign(_physicalBones.size(), nullptr);
    _rigidbodies.assign(_physicalBones.size(), nullptr);
    // One slot more than there are bones: with 14 bones the joints take slots 0 to 13 and the root
    // joint slot 14. A bone without a joint leaves a null entry, so the indices still match the
    // bones.
    _jointsWithRoot.assign(_physicalBones.size() + 1, nullptr);
    for (size_t i = 0; i < _physicalBones.size(); ++i) {
        PhysicalBone* bone = _physicalBones[i];
        bone->Initialize();
        _joints[i] = bone->Joint();
        _jointsWithRoot[i] = bone->Joint();
        _rigidbodies[i] = bone->Rigidbody();
    }
    _jointsWithRoot.back() = _rootJoint.Get();
    for (platform::Rigidbody* rb : _rigidbodies) {
        if (rb) {
            rb->SetSolverIterations(_solverIterations);
            rb->SetSolverVelocityIterations(_velSolverIterations);
            rb->SetMaxAngularVelocity(_maxAngularVelocity);
        }
    }
    // Physical bone i follows animated bone i + 1. With skeletons that do not match, only the
    // joints that have a partner are driven.
    _drivenJoints = _joints.size();
    // N joints need N + 1 animated bones. With 10 animated bones and 14 joints, 9 joints are
    // driven; the test for an empty list keeps size() - 1 from wrapping around.
    if (_animatedBones.size() < _joints.size() + 1) {
        _drivenJoints = _animatedBones.empty() ? 0 : _animatedBones.size() - 1;
        platform::Log::Error("ActiveRagdoll on '" + gameObject().name() +
                             "': " + std::to_string(_animatedBones.size()) + " animated bones for " +
                             std::to_string(_joints.size()) + " joints; only " +
                             std::to_string(_drivenJoints) + " joints follow the animation");
    }
}

void ActiveRagdoll::SetInitialJointRotations() {
    // Identity fills the slots of bones without a joint, which keeps this list aligned with
    // _joints.
    _initialJointsRotation.assign(_joints.size(), platform::math::Identity());
    for (size_t i = 0; i < _joints.size(); ++i) {
        if (_joints[i]) {
            _initialJointsRotation[i] = _joints[i]->transform().LocalRotation();
        }
    }
}

// Has to run before anything scales the springs: a spring recorded as 0 would stay 0 under every
// multiplier.
void ActiveRagdoll::SetInitialAngularDrives() {
    for (ConfigurableJoint* j : _jointsWithRoot) {
        if (j) {
            _boneDrives[j] = JointData{j->AngularXDrive(), j->AngularYZDrive(), j->SlerpDrive()};
        }
    }
}

void ActiveRagdoll::ApplySprings(float scale) {
    for (ConfigurableJoint* j : _jointsWithRoot) {
        if (!j) {
            continue;
        }
        const auto it = _boneDrives.find(j);
        if (it == _boneDrives.end()) {
            continue;
        }
        const JointData& stored = it->second;
        // Only the spring changes: the current damper and maximum force are written back as
        // they are.
        JointDrive x = j->AngularXDrive();
        // Scaling starts from the stored spring, not the current one, so repeated calls do not add
        // up: 3000 at 0.5 gives 1500, and at 1 it is 3000 again, even after a scale of 0.
        x.positionSpring = stored.XJointDrive.positionSpring * scale;
        j->SetAngularXDrive(x);
        JointDrive yz = j->AngularYZDrive();
        yz.positionSpring = stored.YZJointDrive.positionSpring * scale;
        j->SetAngularYZDrive(yz);
        JointDrive slerp = j->SlerpDrive();
        slerp.positionSpring = stored.SlerpJointDrive.positionSpring * scale;
        j->SetSlerpDrive(slerp);
    }
}

void ActiveRagdoll::Toggle(bool toggle) {
    // The flag also gates UpdateJointRotations, so a limp ragdoll's joints keep the last targets
    // they were given.
    _isActive = toggle;
    ApplySprings(toggle ? 1.0f : 0.0f);
}

void ActiveRagdoll::SetMultiplier(float multiplier) {
    ApplySprings(multiplier);
}

void ActiveRagdoll::DoSetMultiplier(float multiplier) {
    // The tween outlives this call, so its callback goes through a reference and does nothing once
    // the ragdoll is gone. Only the springs are ramped; _isActive is left alone, so the joints
    // follow the animation only if the ragdoll is toggled on.
    platform::Ref<ActiveRagdoll> self(this);
    platform::TweenManager::FromTo(0.0f, multiplier, 8.0f,
                                   [self](float value) {
                                       if (ActiveRagdoll* r = self.Get()) {
                                           r->SetMultiplier(value);
                                       }
                                   })
        .SetEase(platform::Ease::OutCubic)
        .SetTarget(this);
}

void ActiveRagdoll::Dispose() {
    // Bone lists, stored drives and the current springs all stay; only the flag that FixedUpdate
    // tests is cleared.
    _isInitialized = false;
}

void ActiveRagdoll::FixedUpdate() {
    if (!_isInitialized) {
        return;
    }
    SyncAnimatedBody();
    if (_isActive) {
        UpdateJointRotations();
    }
}

void ActiveRagdoll::SyncAnimatedBody() {
    platform::Rigidbody* torso = _physicalTorso.Get();
    if (!_animatedTransform || !torso || !_animatedTorsoObject) {
        return;
    }
    // The animator's object is moved, not the torso bone, so its offset from the torso is kept.
    // With the animator at height 0, its torso at 1 and the physical torso at 1.5, the animator
    // goes to 1.5 + (0 - 1) = 0.5.
    if (_syncTorsoPositions) {
        // Puts the animated torso exactly on the physical one.
        _animatedTransform->SetPosition(torso->Position() +
                                        (_animatedTransform->Position() - _animatedTorso->Position()));
    }
    if (_syncTorsoRotations) {
        _animatedTransform->SetRotation(torso->Rotation());
    }
}

void ActiveRagdoll::UpdateJointRotations() {
    // SetBodyParts caps _drivenJoints so that i + 1 stays inside the animated bone list.
    for (size_t i = 0; i < _drivenJoints; ++i) {
        if (ConfigurableJoint* j = _joints[i]) {
            ConfigurableJointExtensions::SetTargetRotationLocal(
                *j, _animatedBones[i + 1]->transform().LocalRotation(), _initialJointsRotation[i]);
        }
    }
}

} // namespace stompix::ragdoll
