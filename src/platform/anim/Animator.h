#pragma once
// Plays an AnimatorController on the transforms below its object, once per frame in the
// engine's animation phase (after LateUpdate), with the scaled frame time times Speed.
//
// Parameters are addressed by the hash of their name (StringToHash, a CRC-32 of the name's
// bytes, stable across runs and builds) or by the name itself. Every pass first puts the bones
// of the humanoid description and every animated bone back to its rest rotation, samples the
// layers (cross-fading transitions), and then, for each layer with an IK pass, calls
// OnAnimatorIK(layer) on the AnimatorIkReceiver components of its object. During that call the
// receivers set IK goals, hints, look-at and bone rotation overrides; they are applied right
// after it (overrides, then look-at, then the four limbs) and cleared before the next call.
// IK needs a humanoid description; on any other rig the IK calls do nothing.
#include "platform/anim/AnimatorController.h"
#include "platform/anim/HumanSkeleton.h"
#include "platform/scene/Component.h"

#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

/// Implemented by components that take part in an animator's IK pass.
class AnimatorIkReceiver {
public:
    virtual ~AnimatorIkReceiver() = default;
    /// Called during the IK pass of each layer that has one; set the IK values here.
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

struct AnimatorStateInfo {
    int shortNameHash = 0;
    float normalizedTime = 0; // playing time / clip length (grows past 1 for looping clips)
    float length = 0;
    bool loop = false;
    bool IsName(std::string_view name) const;
};

class Animator : public Component {
public:
    /// The id of a parameter or state name.
    static int StringToHash(std::string_view name);

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return _controller.get(); }
    /// Sets the humanoid description; it is bound to this object's transforms at once.
    void SetAvatar(HumanSkeleton skeleton);
    const HumanSkeleton& Avatar() const { return _avatar; }
    /// True when the description is bound and names every required humanoid bone.
    bool IsHuman() const { return _avatar.IsHuman(); }
    Transform* GetBoneTransform(HumanBodyBones bone) const { return _avatar.Bone(bone); }

    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    // Parameters. Unknown names or hashes, or a parameter of another type, are reported and
    // ignored (reads give false or 0).
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    /// Sets a trigger: it stays set until a transition uses it or it is reset.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int id) const;
    void SetInteger(int id, int value);
    int GetInteger(int id) const;
    bool HasParameter(int id) const;

    // States.
    int LayerCount() const { return static_cast<int>(_layers.size()); }
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    /// Jumps to a state (no fade).
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    /// Fades to a state over `duration` seconds.
    void CrossFade(std::string_view state, float duration, int layer = 0);

    // IK, during OnAnimatorIK only. Goals and hints in world space; weights 0 to 1.
    void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
    Vec3 GetIKPosition(AvatarIKGoal goal) const;
    void SetIKRotation(AvatarIKGoal goal, const Quat& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKHintPosition(AvatarIKHint hint, const Vec3& position);
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    void SetLookAtPosition(const Vec3& position);
    /// Overall weight, then how much the spine, the head and the eyes take part, and the clamp
    /// (0: free, 1: no turn; the head turns at most 180 * (1 - clamp) degrees).
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);
    /// Overrides a bone's local rotation for this pass.
    void SetBoneLocalRotation(HumanBodyBones bone, const Quat& localRotation);
    /// True while the IK callbacks run.
    bool InIkPass() const { return _inIkPass; }

    /// Advances the state machine by `dt` seconds and poses the rig (the animation hook calls
    /// it with the frame's scaled time).
    void Evaluate(float dt);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct LayerState {
        int current = 0;
        float time = 0;
        int next = -1;
        float nextTime = 0;
        float fadeElapsed = 0;
        float fadeDuration = 0;
        float weight = 1;
    };
    struct Goal {
        Vec3 position{0};
        Quat rotation = math::Identity();
        float positionWeight = 0;
        float rotationWeight = 0;
    };
    struct Hint {
        Vec3 position{0};
        float weight = 0;
    };
    struct Bound {
        Transform* transform;
        Quat rest;
        Vec3 restPosition;
    };

    void Rebind();
    const std::vector<int>& TrackTargets(const AnimationClip& clip);
    int BoundIndex(Transform* t);
    bool Passes(const AnimatorController::Condition& c) const;
    void StepLayer(size_t index, float dt);
    void PoseLayer(size_t index);
    void ResetIk();
    void ApplyIk();
    float* Value(int id, AnimatorParameterType type, const char* what);
    const float* Value(int id, AnimatorParameterType type, const char* what) const;

    std::shared_ptr<const AnimatorController> _controller;
    HumanSkeleton _avatar;
    float _speed = 1;
    std::unordered_map<int, float> _values;
    std::vector<LayerState> _layers;
    std::vector<Bound> _bound;
    std::unordered_map<const AnimationClip*, std::vector<int>> _tracks; // track index -> bound index
    std::vector<Quat> _scratch;
    std::vector<Vec3> _scratchPos;
    std::vector<char> _touched;
    std::vector<char> _seen;
    std::vector<AnimatorIkReceiver*> _receivers;
    std::vector<Component*> _receiverComponents; // the same, as components
    bool _bindDirty = true;
    bool _inIkPass = false;
    std::array<Goal, 4> _goals{};
    std::array<Hint, 4> _hints{};
    Vec3 _lookAt{0};
    float _lookWeight = 0, _lookBody = 0, _lookHead = 1, _lookEyes = 0, _lookClamp = 0.5f;
    std::vector<std::pair<HumanBodyBones, Quat>> _overrides;
    std::shared_ptr<class AnimationSystem> _system;
};

} // namespace platform
