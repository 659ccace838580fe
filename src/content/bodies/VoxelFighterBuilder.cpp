/*
 * Builds a whole fighter in the scene from an authored model and a look. An animated skeleton
 * supplies the pose, and a second skeleton of rigid bodies follows it through pins and puppet
 * muscles; voxels, solid cubes, damage sources and weapons hang on the second one. The steps of
 * Build fill maps keyed by name that later steps read, so their order matters: animated bones
 * before pins, physical bones before parts, points before the motions that use them. Authored
 * positions share one unscaled model space, and each step turns them into local offsets multiplied
 * by the fighter's size.
 */
#include "content/bodies/VoxelFighterBuilder.h"

#include "bodies/BodyBehaviour.h"
#include "bodies/BodyPartBehaviour.h"
#include "bodies/VoxelBehaviour.h"
#include "bodies/animation/AnimationBehaviour.h"
#include "bodies/animation/PhysicAnimation.h"
#include "bodies/animation/PolyIk.h"
#include "bodies/animation/TweenAnimation.h"
#include "combat/DamageSource.h"
#include "combat/WeaponBehaviour.h"
#include "combat/WeaponData.h"
#include "content/bodies/FighterLayers.h"
#include "fighters/HealthBarBehaviour.h"
#include "fighters/ProximityDetector.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HumanSkeleton.h"
#include "platform/anim/HumanoidAnimations.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Puppet.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Renderers.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace stompix {

namespace {

using platform::GameObject;
using platform::Vec3;

const char* WeaponName(WeaponType type) {
    switch (type) {
    case WeaponType::Bat:
        return "Bat";
    case WeaponType::Knife:
        return "Knife";
    case WeaponType::Sword:
        return "Sword";
    default:
        return "Weapon";
    }
}

bool Inside(const VoxelBlock& region, const Vec3& centre, float voxel) {
    const Vec3 to = region.from + Vec3(region.count) * voxel;
    return centre.x > region.from.x && centre.y > region.from.y && centre.z > region.from.z &&
           centre.x < to.x && centre.y < to.y && centre.z < to.z;
}

// Working record of one voxel before its object exists. The centre is in unscaled model space, the
// color is the name of a slot that Colour() resolves later, and the layer is the voxel's row in
// height, which may be negative.
struct Voxel {
    Vec3 centre;
    std::string color;
    bool destructible;
    int layer;
};

// Serves a single Build: the name maps start empty and are filled as the objects are made. It
// keeps references to the root, model and look, which must outlive it.
class Builder {
public:
    // A size of zero or less counts as 1, so the scale used for lengths and masses is positive.
    Builder(GameObject& root, const VoxelFighterModel& model, const FighterLook& look)
        : _root(root), _model(model), _look(look), _s(look.size > 0 ? look.size : 1) {}

    VoxelFighter Build() {
        FighterLayers::Configure();
        VoxelFighter f;
        f.root = &_root;

        GameObject* bodyObject = GameObject::Create("Body", &_root.transform());
        f.body = bodyObject->AddComponent<BodyBehaviour>();
        GameObject* mover = GameObject::Create("Mover", &bodyObject->transform());
        mover->transform().SetLocalRotation(platform::math::Euler(0, 90, 0));
        mover->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
        GameObject* model = GameObject::Create("Model", &mover->transform());
        model->transform().SetLocalRotation(_look.facesLeft ? platform::math::Euler(0, 180, 0)
                                                            : platform::math::Identity());
        f.model = &model->transform();
        // The ragdoll and the connector do not hang under the mover, so they need its turn and the
        // model's combined. Both turn about the y axis: 90 degrees for a fighter facing right, 90
        // + 180 = 270 for one facing left.
        _facing = mover->transform().LocalRotation() * model->transform().LocalRotation();

        // The skeleton must stand before the avatar is made, because the avatar finds its bones by
        // name below the model, and before BuildBones, which hangs the pins on it.
        BuildAnimatedSkeleton(*model);
        // The animated model plays the stock humanoid states (guard idle, victory, the stances
        // of a lost leg); the puppet pins the ragdoll to whatever pose it leaves.
        auto* animator = model->AddComponent<platform::Animator>();
        animator->SetController(platform::HumanoidAnimations::Controller());
        animator->SetAvatar(platform::HumanSkeleton::FromBoneNames(model->transform()));
        _animator = animator;
        GameObject* ragdoll = GameObject::Create("Ragdoll", &bodyObject->transform());
        ragdoll->transform().SetLocalRotation(_facing);
        f.puppet = ragdoll->AddComponent<platform::Puppet>();
        f.boneBoxes = BuildBones(*ragdoll, *f.puppet);
        BuildParts();
        BuildDamageSources();
        BuildWeapons(*f.body);

        f.body->SetMover(&mover->transform());
        f.body->SetRoot(&model->transform());
        // The first bone of the model is the root of the ragdoll. It gets no joint to a parent,
        // and the connector is later joined to it, so the model must have at least one bone.
        f.body->SetRagDoll(_bones.at(_model.bones.front().name));
        for (const BodyPartSpec& part : _model.parts) {
            if (part.type == BodyPart::Head) {
                f.body->SetHead(_bones.at(part.bone));
            }
        }
        f.body->SetBalanceForce(_model.balanceForce);
        BuildAnimation(*model, f.body->GetAnimationBehaviour());

        f.puppetConnector = BuildConnector();
        f.detector = BuildDetector(*model);
        f.healthBar = BuildHealthBar(*model);
        return f;
    }

private:
    Vec3 Scaled(const Vec3& p) const { return p * _s; }
    // Mass grows with volume: at size 2 a bone of 3 kg weighs 3 * 2 * 2 * 2 = 24 kg, which keeps
    // its density the same.
    float Mass(float kg) const { return kg * _s * _s * _s; }
    // The look's colour for a slot goes before the model's own; a slot that neither knows gives
    // Color(1).
    platform::Color Colour(const std::string& slot) const {
        if (auto it = _look.colors.find(slot); it != _look.colors.end()) {
            return it->second;
        }
        auto it = _model.colors.find(slot);
        return it != _model.colors.end() ? it->second : platform::Color(1);
    }
    // The result is dereferenced unchecked, so the name must be that of a bone in the model.
    const BoneSpec& Bone(const std::string& name) const { return *_model.Bone(name); }
    /// A model-space point in the local space of a bone object.
    Vec3 OnBone(const std::string& bone, const Vec3& p) const { return Scaled(p - Bone(bone).position); }

    void BuildAnimatedSkeleton(GameObject& model) {
        std::map<std::string, GameObject*> animated;
        auto add = [&](const std::string& name, const std::string& parent, const Vec3& position) {
            // The parent must already be in the map, so bones have to be listed parent first; at()
            // throws otherwise.
            platform::Transform* parentTransform =
                parent.empty() ? &model.transform() : &animated.at(parent)->transform();
            const Vec3 parentPosition = parent.empty() ? Vec3(0) : Bone(parent).position;
            GameObject* g = GameObject::Create(name, parentTransform);
            // No bone is given a rotation here, so the local offset is just the difference of two
            // model positions. A bone at height 1.0 under a parent at 0.6 sits 0.4 above it, times
            // the size.
            g->transform().SetLocalPosition(Scaled(position - parentPosition));
            animated[name] = g;
        };
        for (const BoneSpec& b : _model.bones) {
            add(b.name, b.parent, b.position);
        }
        // End points come after the bones they hang on. Their parent must be a bone, not another
        // end point, since its position is looked up with Bone().
        for (const EndPointSpec& e : _model.endPoints) {
            add(e.name, e.parent, e.position);
        }
        _animated = std::move(animated);
    }

    bool IsPartRoot(const std::string& bone) const {
        return std::any_of(_model.parts.begin(), _model.parts.end(),
                           [&](const BodyPartSpec& p) { return p.bone == bone; });
    }

    /// Whether a bone carries the torso or the head (the others are limbs).
    bool IsTrunk(const std::string& bone) const {
        // Climbs from the bone to the nearest one that is the root of a part, and that part
        // decides. A forearm without a part of its own is therefore judged by the arm above it and
        // never reaches the torso. A bone with no part on its way up counts as trunk.
        for (std::string b = bone; !b.empty(); b = Bone(b).parent) {
            for (const BodyPartSpec& part : _model.parts) {
                if (part.bone == b) {
                    return part.type == BodyPart::Body || part.type == BodyPart::Head;
                }
            }
        }
        return true;
    }

    std::vector<platform::BoxCollider*> BuildBones(GameObject& ragdoll, platform::Puppet& puppet) {
        std::vector<platform::Collider*> colliders;
        std::vector<platform::BoxCollider*> boxes;
        for (size_t i = 0; i < _model.bones.size(); ++i) {
            const BoneSpec& b = _model.bones[i];
            // A part lives on its root bone and holds exactly its own voxels, so the root bone
            // of every part but the torso hangs directly under the ragdoll (the joints, not the
            // hierarchy, hold the skeleton together).
            const bool nested = i > 0 && !IsPartRoot(b.name);
            GameObject* parent = nested ? _boneObjects.at(b.parent) : &ragdoll;
            GameObject* g = GameObject::Create(b.name, &parent->transform());
            g->SetLayer(IsTrunk(b.name) ? FighterLayers::Ragdoll : FighterLayers::Limb);
            // A bone directly under the ragdoll keeps its full model position, because the
            // ragdoll's origin stands for the model's origin.
            g->transform().SetLocalPosition(nested ? Scaled(b.position - Bone(b.parent).position)
                                                   : Scaled(b.position));
            auto* rb = g->AddComponent<platform::Rigidbody>();
            rb->SetMass(Mass(b.mass));
            rb->SetSolverIterations(_model.solverIterations);
            rb->SetMaxAngularVelocity(_model.maxAngularVelocity);
            auto* box = g->AddComponent<platform::BoxCollider>();
            box->SetSize(Scaled(b.box.Size()));
            // The box is authored in model space while the collider takes its centre relative to
            // the bone.
            box->SetCenter(Scaled(b.box.Center() - b.position));
            box->SetFriction(_model.friction);
            colliders.push_back(box);
            boxes.push_back(box);
            // The first bone is left out, having no parent to be joined to. For the others the
            // parent's rigid body is looked up in _bones, which again needs parents listed first.
            if (i > 0 && b.joint) {
                auto* joint = g->AddComponent<platform::ConfigurableJoint>();
                joint->SetConnectedBody(_bones.at(b.parent));
                joint->SetAxis(b.joint->axis);
                joint->SetSecondaryAxis(b.joint->secondaryAxis);
                // Locking all three linear motions keeps the bone from drifting off its parent,
                // while the turns are limited to the authored twist and swing.
                joint->SetXMotion(platform::ConfigurableJointMotion::Locked);
                joint->SetYMotion(platform::ConfigurableJointMotion::Locked);
                joint->SetZMotion(platform::ConfigurableJointMotion::Locked);
                joint->SetAngularXMotion(platform::ConfigurableJointMotion::Limited);
                joint->SetAngularYMotion(platform::ConfigurableJointMotion::Limited);
                joint->SetAngularZMotion(platform::ConfigurableJointMotion::Limited);
                joint->SetLowAngularXLimit({b.joint->lowTwist});
                joint->SetHighAngularXLimit({b.joint->highTwist});
                joint->SetAngularYLimit({b.joint->swingY});
                joint->SetAngularZLimit({b.joint->swingZ});
            }
            // Filed before the next bone is built, as its parent lookup may ask for this one.
            _boneObjects[b.name] = g;
            _bones[b.name] = rb;
            // The puppet pins the bone to a point riding on the animated bone rather than to the
            // bone itself: the animator rewrites its bones every pass, while the pin can be moved
            // by the attack animations and comes back when they are reset.
            GameObject* pin = GameObject::Create(b.name + "Pin", &_animated.at(b.name)->transform());
            _pins[b.name] = pin;
            puppet.AddMuscle(*rb, pin->transform());
        }
        // The bones never touch each other (the body also makes sure of it for every collider
        // when it is initialized; this holds the pose before that).
        platform::Physics::IgnoreCollisionsAmong(colliders);
        puppet.SetPositionGains(_model.puppet.position.x, _model.puppet.position.y);
        puppet.SetRotationGains(_model.puppet.rotation.x, _model.puppet.rotation.y);
        puppet.SetCarryGains(_model.puppet.carry.x, _model.puppet.carry.y);
        return boxes;
    }

    // The part as this fighter wears it: with its armour, where the look asks for it.
    BodyPartSpec Dressed(const BodyPartSpec& part) const {
        // Works on a copy, since the model is const and other fighters may be built from it.
        // Armour paint is appended after the part's own paint, and as the last matching paint wins
        // in VoxelsOf, the armour covers what lies below it.
        BodyPartSpec dressed = part;
        if (_look.armour.count(part.type) > 0) {
            dressed.indestructible.insert(dressed.indestructible.end(), part.armourCore.begin(),
                                          part.armourCore.end());
            dressed.paint.insert(dressed.paint.end(), part.armourPaint.begin(), part.armourPaint.end());
        }
        return dressed;
    }

    std::vector<Voxel> VoxelsOf(const BodyPartSpec& part, const VoxelGroupSpec& group) const {
        const float v = _model.voxelSize;
        std::vector<Voxel> voxels;
        for (const VoxelBlock& block : group.blocks) {
            for (int y = 0; y < block.count.y; ++y) {
                for (int z = 0; z < block.count.z; ++z) {
                    for (int x = 0; x < block.count.x; ++x) {
                        Voxel voxel;
                        // Adding half a voxel moves from the cell's corner to its centre: from 0.2
                        // with voxels of 0.1, cell 1 has its centre at 0.2 + 1.5 * 0.1 = 0.35.
                        voxel.centre = block.from + (Vec3(float(x), float(y), float(z)) + Vec3(0.5f)) * v;
                        voxel.color = block.color;
                        voxel.destructible = true;
                        // Rounds down rather than towards zero, so rows below the origin stay
                        // apart: with voxels of 0.1, a height of 0.05 is row 0 and -0.05 is row
                        // -1. A plain cast would put both in row 0. Blocks at different heights
                        // share rows, because the row is counted from the model's origin and not
                        // from the block.
                        voxel.layer = int(std::floor(voxel.centre.y / v));
                        // All regions are tried without stopping, so where paints overlap the
                        // later one in the list decides the colour.
                        for (const VoxelBlock& paint : part.paint) {
                            if (Inside(paint, voxel.centre, v)) {
                                voxel.color = paint.color;
                            }
                        }
                        for (const VoxelBlock& core : part.indestructible) {
                            if (Inside(core, voxel.centre, v)) {
                                voxel.destructible = false;
                            }
                        }
                        voxels.push_back(voxel);
                    }
                }
            }
        }
        return voxels;
    }

    void BuildParts() {
        std::map<BodyPart, BodyPartBehaviour*> parts;
        const float v = _model.voxelSize;
        for (const BodyPartSpec& authored : _model.parts) {
            const BodyPartSpec spec = Dressed(authored);
            auto* part = _boneObjects.at(spec.bone)->AddComponent<BodyPartBehaviour>();
            part->SetType(spec.type);
            parts[spec.type] = part;
            // Counts on through all groups of the part, so a later group follows the earlier ones.
            // One unsplit group takes 0, and a group of three layers after it takes 1, 2 and 3.
            int order = 0;
            std::map<std::string, GameObject*> solids;
            for (const VoxelGroupSpec& group : spec.groups) {
                GameObject* bone = _boneObjects.at(group.bone);
                // The layers below hold pointers into this vector, so it must not grow or be
                // destroyed while they are in use.
                std::vector<Voxel> voxels = VoxelsOf(spec, group);
                // One container per group; layered groups run from the part's root outwards.
                std::map<int, std::vector<const Voxel*>> layers;
                for (const Voxel& voxel : voxels) {
                    // An unsplit group puts everything under key 0 and gets a single container.
                    // The map sorts the rows by height, lowest first.
                    layers[group.split == GroupSplit::None ? 0 : voxel.layer].push_back(&voxel);
                }
                std::vector<std::vector<const Voxel*>*> ordered;
                for (auto& [layer, members] : layers) {
                    ordered.push_back(&members);
                }
                // Rows 4, 5 and 6 become 6, 5 and 4, so a part that hangs down from its root is
                // numbered from the top.
                if (group.split == GroupSplit::LayersDown) {
                    std::reverse(ordered.begin(), ordered.end());
                }
                for (auto* members : ordered) {
                    GameObject* container =
                        GameObject::Create("Voxels" + std::to_string(order), &bone->transform());
                    for (const Voxel* voxel : *members) {
                        BuildVoxel(*container, group.bone, *voxel);
                    }
                    part->AddVoxelGroup(&container->transform(), order++);
                    part->AddVoxelParent(container);
                }
                // A reference into the map, so creating the object also stores it. Groups on the
                // same bone share one solid object, which is handed to the part just once.
                GameObject*& solid = solids[group.bone];
                if (!solid) {
                    solid = GameObject::Create("Solid", &bone->transform());
                    part->AddMainObject(solid);
                }
                // The solid look needs one cube for a whole block, where a block of 4 by 3 by 2
                // has 24 separate voxels.
                for (const VoxelBlock& block : group.blocks) {
                    AddCube(*solid, group.bone, block.from, block.from + Vec3(block.count) * v,
                            Colour(block.color), 1);
                }
                for (const VoxelBlock& paint : spec.paint) {
                    // Only the paint that lies on this group's blocks shows on its solid look.
                    const bool onGroup = std::any_of(voxels.begin(), voxels.end(), [&](const Voxel& x) {
                        return Inside(paint, x.centre, v);
                    });
                    if (onGroup) {
                        // The paint cube is drawn 2 % larger than its region, so that its faces
                        // lie just outside those of the block; faces in the same plane would
                        // flicker. A region 0.5 wide is drawn 0.51 wide.
                        AddCube(*solid, group.bone, paint.from, paint.from + Vec3(paint.count) * v,
                                Colour(paint.color), 1.02f);
                    }
                }
            }
        }
        // A second pass, because a part may be connected to one that comes later in the list. A
        // connected type that the model has no part for makes at() throw.
        for (const BodyPartSpec& spec : _model.parts) {
            for (BodyPart connected : spec.connected) {
                parts.at(spec.type)->AddConnectedBody(parts.at(connected));
            }
        }
    }

    void BuildVoxel(GameObject& container, const std::string& bone, const Voxel& voxel) {
        const float size = _model.voxelSize * _s;
        GameObject* g = GameObject::Create("Voxel", &container.transform());
        g->SetLayer(FighterLayers::Voxel);
        g->transform().SetLocalPosition(OnBone(bone, voxel.centre));
        auto* rb = g->AddComponent<platform::Rigidbody>();
        // A kinematic body is moved by its transform and not by forces, so the voxel rides along
        // with its bone. Its mass has an effect only once the body is made dynamic.
        rb->SetIsKinematic(true);
        rb->SetMass(Mass(_model.voxelMass));
        g->AddComponent<platform::BoxCollider>()->SetSize(Vec3(size));
        auto* renderer = g->AddComponent<platform::CubeRenderer>();
        renderer->SetSize(Vec3(size));
        renderer->SetColor(Colour(voxel.color));
        g->AddComponent<VoxelBehaviour>()->SetDestructible(voxel.destructible);
    }

    void AddCube(GameObject& parent, const std::string& bone, const Vec3& from, const Vec3& to,
                 const platform::Color& color, float grow) {
        GameObject* g = GameObject::Create("Cube", &parent.transform());
        auto* renderer = g->AddComponent<platform::CubeRenderer>();
        // The centre is taken relative to the bone, so the parent object must sit at the bone's
        // own origin, as the solid objects and the weapons do. The growth is applied about this
        // centre and the size takes absolute differences, so the two corners may come in either
        // order.
        renderer->SetCenter(OnBone(bone, (from + to) * 0.5f));
        renderer->SetSize(Scaled(glm::abs(to - from)) * grow);
        renderer->SetColor(color);
    }

    void BuildDamageSources() {
        for (const DamageSourceSpec& spec : _model.damageSources) {
            GameObject* g = GameObject::Create(spec.name, &_boneObjects.at(spec.bone)->transform());
            g->SetLayer(FighterLayers::DamageSource);
            g->transform().SetLocalPosition(OnBone(spec.bone, spec.position));
            auto* sphere = g->AddComponent<platform::SphereCollider>();
            // Position and radius follow the fighter's size, but the power is taken as authored.
            sphere->SetRadius(spec.radius * _s);
            sphere->SetIsTrigger(true);
            g->AddComponent<DamageSource>()->SetPower(spec.power);
        }
    }

    void BuildWeapons(BodyBehaviour& body) {
        for (const WeaponSpec& spec : _model.weapons) {
            const char* name = WeaponName(spec.type);
            GameObject* g = GameObject::Create(name, &_boneObjects.at(spec.bone)->transform());
            auto* weapon = g->AddComponent<WeaponBehaviour>();
            // Damage and frequency are 0 here because the mounted model only needs its type; the
            // power of its hits is set on the hit box below.
            weapon->SetWeaponData(std::make_shared<WeaponData>(name, spec.type, 0, 0));
            for (const ModelCube& cube : spec.cubes) {
                AddCube(*g, spec.bone, cube.box.from, cube.box.to, cube.color, 1);
            }
            GameObject* hit = GameObject::Create("HitBox", &g->transform());
            hit->SetLayer(FighterLayers::DamageSource);
            // The weapon object sits at the bone's origin, so an offset from the bone is also
            // right for this child of the weapon.
            hit->transform().SetLocalPosition(OnBone(spec.bone, spec.hitBox.Center()));
            auto* box = hit->AddComponent<platform::BoxCollider>();
            box->SetSize(Scaled(spec.hitBox.Size()));
            box->SetIsTrigger(true);
            hit->AddComponent<DamageSource>()->SetPower(spec.power);
            g->SetActive(false);
            body.AddWeapon(weapon);
        }
    }

    /// A point of the model, under `parent` (whose own placement in the model is `parentAt`,
    /// squashed in height by `heightScale`).
    GameObject* Point(GameObject& parent, const std::string& name, const Vec3& at, float heightScale = 1) {
        GameObject* g = GameObject::Create(name, &parent.transform());
        const Vec3 p = Scaled(at);
        // The division cancels the parent's squashed height: a point at height 0.3 under a scale
        // of 0.5 gets a local height of 0.6 and ends up at 0.3 again. The scale must not be 0.
        g->transform().SetLocalPosition(Vec3(p.x, p.y / heightScale, p.z));
        // A repeated name replaces the earlier entry for every later lookup, so names must differ
        // across targets, poles and waypoints.
        _points[name] = g;
        return g;
    }

    void BuildAnimation(GameObject& model, AnimationBehaviour& animation) {
        const AnimationRig& rig = _model.animation;
        GameObject* targets = GameObject::Create("IkTargets", &model.transform());
        // The walk lifts each foot target by a fixed 0.9 of its own units; this container
        // decides how far that is.
        GameObject* feet = GameObject::Create("FootTargets", &model.transform());
        // With a scale of 0.2, a lift of 0.9 in the container's units raises the foot target by
        // 0.18.
        feet->transform().SetLocalScale(Vec3(1, rig.footTargetHeightScale, 1));
        for (const ModelPoint& p : rig.footTargets) {
            Point(*feet, p.name, p.position, rig.footTargetHeightScale);
        }
        for (const ModelPoint& p : rig.targets) {
            Point(*targets, p.name, p.position);
        }
        for (const ModelPoint& p : rig.poles) {
            Point(*targets, p.name, p.position);
        }

        auto* ik = model.AddComponent<PolyIk>();
        // Hand targets, the look-at target and poles are optional and stay null when the model has
        // no point of that name.
        auto find = [this](const char* name) -> platform::Transform* {
            auto it = _points.find(name);
            return it == _points.end() ? nullptr : &it->second->transform();
        };
        ik->animator = _animator;
        // The two foot targets are required and taken by position in the list, left first,
        // whatever their names are.
        ik->leftFootTarget = &_points.at(rig.footTargets[0].name)->transform();
        ik->rightFootTarget = &_points.at(rig.footTargets[1].name)->transform();
        ik->LeftHandTarget = find("LeftHandTarget");
        ik->rightHandTarget = find("RightHandTarget");
        ik->lookAtTarget = find("LookAtTarget");
        ik->leftFootPole = find("LeftKneePole");
        ik->rightFootPole = find("RightKneePole");
        ik->LeftHandPole = find("LeftElbowPole");
        ik->rightHandPole = find("RightElbowPole");
        animation.SetAnimator(_animator);
        animation.SetPolyIk(ik);
        // The motions record their paths in the frame of the animated limb when the body is
        // initialized; posing the model now makes that the guard pose they play in.
        _animator->Evaluate(0);

        GameObject* waypoints = GameObject::Create("Waypoints", &model.transform());
        int n = 0;
        for (const AnimationSpec& spec : rig.animations) {
            // The number runs through all motions, not per type, so two motions of one type get
            // different names: "LeftPunch0Waypoint0" and "LeftPunch1Waypoint0". Point() files them
            // by name, and equal names would overwrite each other.
            const std::string prefix = spec.type + std::to_string(n++);
            if (spec.kind == AnimationSpec::Kind::Tween) {
                auto tween = std::make_shared<TweenAnimation>();
                tween->SetAnimationType(TypeOf(spec.type));
                tween->SetTarget(TweenTarget(spec.target));
                for (size_t w = 0; w < spec.path.size(); ++w) {
                    tween->AddWaypoint(
                        &Point(*waypoints, prefix + "Waypoint" + std::to_string(w), spec.path[w])
                             ->transform());
                }
                tween->SetDuration(spec.duration);
                tween->SetDelay(spec.delay);
                tween->SetLooping(spec.loop);
                animation.AddAnimation(tween);
            } else {
                auto push = std::make_shared<PhysicAnimation>();
                push->SetAnimationType(TypeOf(spec.type));
                // A push acts on the physical bone itself, unlike a tween, which moves what the
                // puppet or the solver aims at.
                push->SetTarget(_bones.at(spec.target));
                push->SetForce(spec.force);
                push->SetForceTargetPoint(
                    &Point(*waypoints, prefix + "ForceTarget", spec.forceTarget)->transform());
                animation.AddAnimation(push);
            }
        }
    }

    /// What a tween of `name` moves: a bone is moved through its pin (the animator owns the bone
    /// itself), anything else is a point or end point of the model.
    platform::Transform* TweenTarget(const std::string& name) const {
        if (auto pin = _pins.find(name); pin != _pins.end()) {
            return &pin->second->transform();
        }
        if (auto point = _points.find(name); point != _points.end()) {
            return &point->second->transform();
        }
        // Every bone has a pin and was found above, so this lookup is left for the end points. A
        // name unknown to all three maps throws.
        return &_animated.at(name)->transform();
    }

    static AnimationType TypeOf(const std::string& name) {
        static const std::map<std::string, AnimationType> kTypes = {
            {"LeftKick", AnimationType::LeftKick},   {"RightKick", AnimationType::RightKick},
            {"LeftPunch", AnimationType::LeftPunch}, {"RightPunch", AnimationType::RightPunch},
            {"LeftStep", AnimationType::LeftStep},   {"RightStep", AnimationType::RightStep}};
        // A name outside the six above throws std::out_of_range, so a misspelt motion stops the
        // build.
        return kTypes.at(name);
    }

    platform::Rigidbody* BuildConnector() {
        GameObject* g = GameObject::Create("PuppetConnector", &_root.transform());
        // The connector hangs under the root, which does not carry the model's turn, so the
        // authored point is rotated here.
        g->transform().SetLocalPosition(_facing * Scaled(_model.connectorPosition));
        g->transform().SetLocalRotation(_facing);
        auto* rb = g->AddComponent<platform::Rigidbody>();
        rb->SetMass(Mass(_model.connectorMass));
        rb->SetUseGravity(false);
        // While it is kinematic, gravity and mass do not move it; they are set for the time it is
        // made dynamic.
        rb->SetIsKinematic(true);
        auto* joint = g->AddComponent<platform::ConfigurableJoint>();
        joint->SetConnectedBody(_bones.at(_model.bones.front().name));
        // The primary axis is the facing: locking it (while the fighter turns) keeps the body
        // from tipping sideways; the other turns stay free.
        joint->SetAxis(Vec3(0, 0, 1));
        joint->SetSecondaryAxis(Vec3(0, 1, 0));
        joint->SetXMotion(platform::ConfigurableJointMotion::Locked);
        joint->SetYMotion(platform::ConfigurableJointMotion::Locked);
        joint->SetZMotion(platform::ConfigurableJointMotion::Locked);
        return rb;
    }

    ProximityDetector* BuildDetector(GameObject& model) {
        GameObject* g = GameObject::Create("Detector", &model.transform());
        g->transform().SetLocalPosition(Scaled(_model.detectorPosition));
        auto* detector = g->AddComponent<ProximityDetector>();
        // The range is a length and grows with the fighter like the position does.
        detector->SetRange(_model.detectorRange * _s);
        return detector;
    }

    HealthBarBehaviour* BuildHealthBar(GameObject& model) {
        GameObject* g = GameObject::Create("HealthBar", &model.transform());
        g->transform().SetLocalPosition(Scaled(_model.healthBarPosition));
        auto* bar = g->AddComponent<HealthBarBehaviour>();
        GameObject* content = GameObject::Create("Bar", &g->transform());
        auto* renderer = content->AddComponent<platform::HealthBarRenderer>();
        // Only the bar's position follows the fighter's size. A fighter of size 2 has its bar
        // twice as high, but no wider.
        renderer->SetSize(_model.healthBarSize);
        bar->SetContent(content);
        bar->SetFillImage(renderer);
        return bar;
    }

    GameObject& _root;
    const VoxelFighterModel& _model;
    const FighterLook& _look;
    float _s;
    platform::Quat _facing = platform::math::Identity();
    // Bones and end points of the animated skeleton; _boneObjects and _bones hold the physical
    // bones under the same names, so the two sets must not be mixed up.
    std::map<std::string, GameObject*> _animated;
    std::map<std::string, GameObject*> _pins;
    std::map<std::string, GameObject*> _points;
    platform::Animator* _animator = nullptr;
    std::map<std::string, GameObject*> _boneObjects;
    std::map<std::string, platform::Rigidbody*> _bones;
};

} // namespace

VoxelFighter VoxelFighterBuilder::Build(platform::GameObject& root, const VoxelFighterModel& model,
                                        const FighterLook& look) {
    // The builder and its maps are gone after this call, so later code reaches the objects through
    // the returned pointers or the scene tree.
    return Builder(root, model, look).Build();
}

} // namespace stompix
