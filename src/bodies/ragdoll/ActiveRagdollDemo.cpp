/*
 * Assembles a humanoid whose physical skeleton follows an animated copy. Both skeletons get bone
 * markers, the joints get slerp drives, and an animator and the ragdoll component are attached and
 * linked. It all happens between BeginBuild and EndBuild, because the ragdoll collects its bones
 * and drives as soon as it awakes.
 */
#include "bodies/ragdoll/ActiveRagdollDemo.h"

#include "bodies/ragdoll/ActiveRagdoll.h"
#include "bodies/ragdoll/AnimatedBone.h"
#include "bodies/ragdoll/ConfigurableJointExtensions.h"
#include "bodies/ragdoll/PhysicalBone.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HumanSkeleton.h"
#include "platform/anim/HumanoidAnimations.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace stompix::ragdoll {

using platform::ConfigurableJoint;
using platform::HumanoidRagdoll;

ActiveRagdollDemo ActiveRagdollDemo::Build(const std::string& name, const platform::Vec3& position,
                                           float spring, float damper) {
    ActiveRagdollDemo demo;
    platform::HumanoidRagdollSpec spec;
    spec.puppet = false;
    // The components below wake up together once the whole character is built.
    platform::Engine* engine = platform::Engine::Current();
    engine->BeginBuild();
    demo.figure = HumanoidRagdoll::Build(name, position, spec);
    const auto& names = HumanoidRagdoll::BoneNames();
    for (size_t i = 0; i < HumanoidRagdoll::kPhysicalBoneCount; ++i) {
        // The animated torso is marked but the physical one is not. This gives the shift by one
        // that ActiveRagdoll counts on: physical bone 0 pairs with animated bone 1.
        demo.figure.Animated(names[i])->gameObject().AddComponent<AnimatedBone>();
        platform::Rigidbody* bone = demo.figure.Bones()[i];
        if (i == 0) {
            continue; // the torso: held by the root joint, no bone marker
        }
        bone->gameObject().AddComponent<PhysicalBone>();
        ConfigurableJoint* j = bone->GetComponent<ConfigurableJoint>();
        // Has to come before the slerp drive is set, since the next line reads back the infinite
        // maximum force it leaves there.
        ConfigurableJointExtensions::SetupAsCharacterJoint(*j);
        j->SetSlerpDrive({spring, damper, j->SlerpDrive().maximumForce});
    }
    platform::Rigidbody* torso = demo.figure.Bones()[0];
    demo.rootJoint = torso->gameObject().AddComponent<ConfigurableJoint>();
    demo.rootJoint->SetXMotion(platform::ConfigurableJointMotion::Locked);
    demo.rootJoint->SetYMotion(platform::ConfigurableJointMotion::Locked);
    demo.rootJoint->SetZMotion(platform::ConfigurableJointMotion::Locked);
    demo.rootJoint->SetRotationDriveMode(platform::RotationDriveMode::Slerp);
    // Three times the strength of the other joints: the defaults 3000 and 60 become 9000 and 180
    // here.
    demo.rootJoint->SetSlerpDrive({spring * 3, damper * 3});

    platform::GameObject* animated = demo.figure.AnimatedRoot();
    demo.animator = animated->AddComponent<platform::Animator>();
    demo.animator->SetController(platform::HumanoidAnimations::Controller());
    demo.animator->SetAvatar(platform::HumanSkeleton::FromBoneNames(animated->transform()));

    demo.ragdoll = demo.figure.RagdollRoot()->AddComponent<ActiveRagdoll>();
    // These links have to be in place before EndBuild; Initialize runs on waking and would find no
    // torso to search for bones.
    demo.ragdoll->SetRootJoint(demo.rootJoint);
    demo.ragdoll->SetAnimatedTorso(demo.figure.Animated(names[0]));
    demo.ragdoll->SetPhysicalTorso(torso);
    demo.ragdoll->SetAnimatedAnimator(demo.animator);
    engine->EndBuild(*demo.figure.Root());
    return demo;
}

} // namespace stompix::ragdoll
