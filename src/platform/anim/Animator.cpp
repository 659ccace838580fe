/*
 * Plays a controller's layered states on a bone hierarchy and corrects the result with inverse
 * kinematics. Evaluate puts the bound bones back to rest, advances the layers, then poses them in
 * order, each blended over what the earlier ones left. On a layer with an IK pass, receivers on
 * the same object fill in goals, hints and look-at values, which ApplyIk uses straight afterwards.
 * Bones are addressed by index into one bound list, rebuilt on the next Evaluate after the
 * controller or avatar changes. Parameters of all types are stored as floats by id, and
 * transitions test them there.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/TwoBoneIk.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

// CRC-32 (IEEE 802.3), table-driven.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                // The polynomial is in bit-reversed form, so bits leave at the low end.
                // StringToHash has to shift right as well to match this table.
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    return table;
}

struct Limb {
    HumanBodyBones upper, mid, end;
};
// ApplyIk uses one index for this table and for _goals, so the rows must stay in the numeric order
// of AvatarIKGoal.
constexpr Limb kLimbs[4] = {
    {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot},
    {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot},
    {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand},
    {HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand},
};
// Hint of each goal's limb (AvatarIKHint order: knees, then elbows).
constexpr int kHintOfGoal[4] = {0, 1, 2, 3};

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    case AnimatorParameterType::Float:
        return "float";
    default:
        return "int";
    }
}

} // namespace

// Works on bytes, so case matters. The empty name gives 0, and "123456789" gives 0xCBF43926, which
// is negative as an int: a negative id is a valid one.
int Animator::StringToHash(std::string_view name) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : name) {
        c = CrcTable()[(c ^ ch) & 0xFFu] ^ (c >> 8);
    }
    return static_cast<int>(c ^ 0xFFFFFFFFu);
}

// Compares hashes rather than characters, so the name must be spelled exactly as it was when the
// state's hash was made.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    return Animator::StringToHash(name) == shortNameHash;
}

// ------------------------------------------------------------------------------------------
// Set-up

void Animator::Awake() {
    if (!_system) {
        _system = AnimationSystem::Acquire();
    }
}

void Animator::OnEnable() {
    // Makes sure the system is there before registering; Awake does nothing once it has been
    // acquired.
    Awake();
    _system->Add(*this);
}

void Animator::OnDisable() {
    if (_system) {
        _system->Remove(*this);
    }
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _values.clear();
    _layers.clear();
    // The cache is keyed by clip address. Clips of the old controller may be freed and their
    // addresses reused, so old entries must not survive the change.
    _tracks.clear();
    // Without a controller there are no values or layers left, but _bound stays, so Evaluate keeps
    // returning those bones to rest.
    if (!_controller) {
        return;
    }
    for (const auto& p : _controller->Parameters()) {
        _values[p.hash] = p.defaultValue;
    }
    for (const auto& l : _controller->Layers()) {
        LayerState s;
        // Parameters and layers start afresh from the controller's defaults; nothing carries over
        // from the previous controller, not even a weight set by SetLayerWeight.
        s.current = l.defaultState;
        s.weight = l.weight;
        _layers.push_back(s);
    }
    _bindDirty = true;
}

void Animator::SetAvatar(HumanSkeleton skeleton) {
    _avatar = std::move(skeleton);
    _avatar.Bind(transform());
    _bindDirty = true;
}

void Animator::Rebind() {
    // Rest rotations of the humanoid bones and of every bone a clip moves, as they are now.
    _bound.clear();
    // The cached targets are indices into _bound, so both have to be emptied together.
    _tracks.clear();
    // Humanoid bones are bound even if no clip moves them, because IK may turn them and Evaluate
    // must be able to put them back.
    for (int b = 0; b < int(HumanBodyBones::LastBone); ++b) {
        if (Transform* t = _avatar.Bone(HumanBodyBones(b))) {
            BoundIndex(t);
        }
    }
    if (_controller) {
        for (const auto& layer : _controller->Layers()) {
            for (const auto& state : layer.states) {
                if (state.clip) {
                    // Called for its side effect of binding the clip's bones. All clips are
                    // resolved here because PoseLayer sizes its buffers by _bound, which must not
                    // grow while a layer is being posed.
                    TrackTargets(*state.clip);
                }
            }
        }
    }
    _bindDirty = false;
}

// Returns the existing index for a bone that is already bound. Several clips and the avatar can
// therefore share one entry, and the first recorded rest pose stays.
int Animator::BoundIndex(Transform* t) {
    for (size_t i = 0; i < _bound.size(); ++i) {
        if (_bound[i].transform == t) {
            return static_cast<int>(i);
        }
    }
    // Humanoid bones rest as the description saw them; other bones as they are now.
    Quat rest = t->LocalRotation();
    for (int b = 0; b < int(HumanBodyBones::LastBone); ++b) {
        if (_avatar.Bone(HumanBodyBones(b)) == t) {
            rest = _avatar.RestLocalRotation(HumanBodyBones(b));
        }
    }
    // The rest position is the present one for humanoid bones too; only their rotation comes from
    // the avatar.
    _bound.push_back({t, rest, t->LocalPosition()});
    return static_cast<int>(_bound.size()) - 1;
}

// The result has one entry per track, in track order, so PoseLayer can walk both side by side. A
// path that is not found gives -1 and is skipped there; an empty path means the animator's own
// object.
const std::vector<int>& Animator::TrackTargets(const AnimationClip& clip) {
    auto it = _tracks.find(&clip);
    if (it != _tracks.end()) {
        return it->second;
    }
    std::vector<int> targets;
    for (const auto& track : clip.Tracks()) {
        Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
        targets.push_back(t ? BoundIndex(t) : -1);
    }
    return _tracks.emplace(&clip, std::move(targets)).first->second;
}

// ------------------------------------------------------------------------------------------
// Parameters

float* Animator::Value(int id, AnimatorParameterType type, const char* what) {
    // Shares the const lookup. Casting the const away is valid because this overload is only
    // reached through a non-const Animator, which owns the value.
    return const_cast<float*>(static_cast<const Animator*>(this)->Value(id, type, what));
}

// Looks up a value and checks its declared type. On a mismatch it logs a warning and returns null,
// so setters do nothing and getters give false or 0. The text in `what` also affects the result:
// "GetBool" may read a trigger, while "SetBool" on one is refused.
const float* Animator::Value(int id, AnimatorParameterType type, const char* what) const {
    const AnimatorController::Parameter* p = _controller ? _controller->FindParameter(id) : nullptr;
    if (!p) {
        Log::Warning(std::string("Animator: ") + what + ": parameter " + std::to_string(id) +
                     " does not exist");
        return nullptr;
    }
    // A trigger reads like a boolean.
    const bool matches =
        p->type == type || (type == AnimatorParameterType::Bool &&
                            p->type == AnimatorParameterType::Trigger && std::string_view(what) == "GetBool");
    if (!matches) {
        Log::Warning(std::string("Animator: ") + what + ": parameter '" + p->name + "' is a " +
                     TypeName(p->type));
        return nullptr;
    }
    // SetController stored a value for each of the controller's parameters, so an id found above
    // has an entry here.
    return &_values.at(id);
}

void Animator::SetBool(int id, bool value) {
    if (float* v = Value(id, AnimatorParameterType::Bool, "SetBool")) {
        *v = value ? 1.0f : 0.0f;
    }
}

bool Animator::GetBool(int id) const {
    const float* v = Value(id, AnimatorParameterType::Bool, "GetBool");
    return v && *v != 0;
}

void Animator::SetTrigger(int id) {
    // The trigger stays set until a transition that lists it among its conditions is taken, or
    // until ResetTrigger.
    if (float* v = Value(id, AnimatorParameterType::Trigger, "SetTrigger")) {
        *v = 1;
    }
}

void Animator::ResetTrigger(int id) {
    if (float* v = Value(id, AnimatorParameterType::Trigger, "ResetTrigger")) {
        *v = 0;
    }
}

void Animator::SetFloat(int id, float value) {
    if (float* v = Value(id, AnimatorParameterType::Float, "SetFloat")) {
        *v = value;
    }
}

float Animator::GetFloat(int id) const {
    const float* v = Value(id, AnimatorParameterType::Float, "GetFloat");
    return v ? *v : 0;
}

void Animator::SetInteger(int id, int value) {
    // A float holds whole numbers exactly up to 16777216; larger values may be rounded, which
    // matters for Equals conditions.
    if (float* v = Value(id, AnimatorParameterType::Int, "SetInteger")) {
        *v = static_cast<float>(value);
    }
}

int Animator::GetInteger(int id) const {
    const float* v = Value(id, AnimatorParameterType::Int, "GetInteger");
    return v ? static_cast<int>(*v) : 0;
}

bool Animator::HasParameter(int id) const {
    return _controller && _controller->FindParameter(id);
}

// ------------------------------------------------------------------------------------------
// States

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && size_t(layer) < _layers.size() ? _layers[size_t(layer)].weight : 0;
}

// An index out of range is ignored. The weight of layer 0 is stored but has no effect, since
// PoseLayer always applies that layer in full.
void Animator::SetLayerWeight(int layer, float weight) {
    if (layer >= 0 && size_t(layer) < _layers.size()) {
        _layers[size_t(layer)].weight = math::Clamp01(weight);
    }
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!_controller || layer < 0 || size_t(layer) >= _layers.size()) {
        return info;
    }
    // During a cross-fade this describes the outgoing state; the incoming one is reported once the
    // fade has ended.
    const LayerState& s = _layers[size_t(layer)];
    const auto& states = _controller->Layers()[size_t(layer)].states;
    if (s.current < 0 || size_t(s.current) >= states.size()) {
        return info;
    }
    const auto& state = states[size_t(s.current)];
    info.shortNameHash = state.hash;
    info.length = state.clip ? state.clip->Length() : 0;
    info.loop = state.clip && state.clip->IsLooping();
    // Not wrapped for loops: 5 seconds into a 2-second clip gives 2.5. A state without a clip, or
    // with a pose, reports 1, as if played to its end.
    info.normalizedTime = info.length > 0 ? s.time / info.length : 1;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && size_t(layer) < _layers.size() && _layers[size_t(layer)].next >= 0;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!_controller) {
        return;
    }
    const int index = _controller->FindState(layer, state);
    if (index < 0) {
        Log::Warning("Animator: Play: state '" + std::string(state) + "' does not exist");
        return;
    }
    LayerState& s = _layers[size_t(layer)];
    const auto& clip = _controller->Layers()[size_t(layer)].states[size_t(index)].clip;
    s.current = index;
    // A normalized time of 0.5 on a 2-second clip starts at 1 second; without a clip the time is
    // 0.
    s.time = normalizedTime * (clip ? clip->Length() : 0);
    // Drops a fade in progress, which would otherwise replace the state just chosen when it
    // finished.
    s.next = -1;
}

void Animator::CrossFade(std::string_view state, float duration, int layer) {
    if (!_controller) {
        return;
    }
    const int index = _controller->FindState(layer, state);
    if (index < 0) {
        Log::Warning("Animator: CrossFade: state '" + std::string(state) + "' does not exist");
        return;
    }
    if (duration <= 0) {
        Play(state, layer);
        return;
    }
    LayerState& s = _layers[size_t(layer)];
    // A fade already running loses its target: the new state blends in from the current one,
    // starting again at weight 0.
    s.next = index;
    s.nextTime = 0;
    s.fadeElapsed = 0;
    s.fadeDuration = duration;
}

bool Animator::Passes(const AnimatorController::Condition& c) const {
    const auto it = _values.find(c.parameter);
    // An unknown parameter fails the condition in every mode, even IfNot, so its transition is
    // never taken.
    if (it == _values.end()) {
        return false;
    }
    const float v = it->second;
    switch (c.mode) {
    case AnimatorConditionMode::If:
        return v != 0;
    case AnimatorConditionMode::IfNot:
        return v == 0;
    case AnimatorConditionMode::Greater:
        return v > c.threshold;
    case AnimatorConditionMode::Less:
        return v < c.threshold;
    case AnimatorConditionMode::Equals:
        // An exact comparison, suited to the whole numbers that bools and integers are stored as.
        return v == c.threshold;
    case AnimatorConditionMode::NotEqual:
        return v != c.threshold;
    }
    return false;
}

void Animator::StepLayer(size_t index, float dt) {
    const auto& layer = _controller->Layers()[index];
    LayerState& s = _layers[index];
    if (layer.states.empty()) {
        return;
    }
    // Brings an unset or out-of-range default state into the list, so -1 becomes state 0. The
    // indexing below relies on it.
    s.current = std::clamp(s.current, 0, static_cast<int>(layer.states.size()) - 1);
    // No transition is tested while a fade runs, so a trigger set meanwhile stays set and can act
    // after the fade.
    if (s.next < 0) {
        const auto& cur = layer.states[size_t(s.current)];
        const float length = cur.clip ? cur.clip->Length() : 0;
        // Also not wrapped, so an exit time of 0.9 on a looping clip is met from then on, not just
        // near the end of each round. Without a clip length it is 1, which meets exit times up to
        // 1 at once.
        const float normalized = length > 0 ? s.time / length : 1;
        // Transitions from any state first, then those of the current state, in authored order.
        for (int pass = 0; pass < 2 && s.next < 0; ++pass) {
            for (const auto& t : layer.transitions) {
                const bool from = pass == 0 ? t.from == AnimatorController::kAnyState : t.from == s.current;
                if (!from || t.to < 0 || size_t(t.to) >= layer.states.size()) {
                    continue;
                }
                // Without this, a transition from any state would restart its own target for as
                // long as its conditions held.
                if (t.to == s.current && !t.canTransitionToSelf) {
                    continue;
                }
                // A negative exit time means that the transition does not wait for the clip.
                if (t.exitTime >= 0 && normalized < t.exitTime) {
                    continue;
                }
                // An empty condition list passes, so such a transition depends on its exit time
                // alone.
                if (!std::all_of(t.conditions.begin(), t.conditions.end(),
                                 [this](const auto& c) { return Passes(c); })) {
                    continue;
                }
                // Triggers are used up only after all tests have passed, so a refused transition
                // leaves them set. Layers share _values and are stepped in order: a trigger taken
                // by one layer is already 0 for the layers after it in the same pass.
                for (const auto& c : t.conditions) {
                    const auto* p = _controller->FindParameter(c.parameter);
                    if (p && p->type == AnimatorParameterType::Trigger) {
                        _values[c.parameter] = 0;
                    }
                }
                if (t.duration <= 0) {
                    s.current = t.to;
                    s.time = 0;
                } else {
                    s.next = t.to;
                    s.nextTime = 0;
                    s.fadeElapsed = 0;
                    s.fadeDuration = t.duration;
                }
                break;
            }
        }
    }
    // Both clips keep moving during a fade, each at its own state's speed, while the fade itself
    // runs on plain dt. A transition chosen above already receives this step's time.
    s.time += dt * layer.states[size_t(s.current)].speed;
    if (s.next >= 0) {
        s.nextTime += dt * layer.states[size_t(s.next)].speed;
        s.fadeElapsed += dt;
        if (s.fadeElapsed >= s.fadeDuration) {
            s.current = s.next;
            // The incoming state carries on from the time it reached during the fade, so its
            // motion does not jump. With a duration of 0.25 and steps of 0.125, this happens in
            // the second step.
            s.time = s.nextTime;
            s.next = -1;
        }
    }
}

void Animator::PoseLayer(size_t index) {
    const auto& layer = _controller->Layers()[index];
    const LayerState& s = _layers[index];
    if (layer.states.empty()) {
        return;
    }
    // The base layer has nothing beneath it to blend with, so its stored weight is ignored.
    const float layerWeight = index == 0 ? 1.0f : s.weight;
    if (layerWeight <= 0) {
        return;
    }
    // This layer's pose over the bones its clips touch: the current state's clip, cross-faded
    // into the next one's; a bone one of the two does not move stays at rest in that one.
    _scratch.assign(_bound.size(), math::Identity());
    _scratchPos.assign(_bound.size(), Vec3(0));
    _touched.assign(_bound.size(), 0);
    // Writes one state's clip into the scratch pose. The first call stores the sampled values
    // directly; the second mixes its clip over them by `weight`.
    const auto apply = [&](int stateIndex, float time, float weight, bool first) {
        const auto& clip = layer.states[size_t(stateIndex)].clip;
        std::vector<char>& seen = _seen;
        // `seen` covers this clip alone, while _touched covers both. A bone touched but not seen
        // is therefore moved by the outgoing clip only.
        seen.assign(_bound.size(), 0);
        if (clip) {
            const auto& targets = TrackTargets(*clip);
            const float t = clip->WrapTime(time);
            for (size_t k = 0; k < clip->Tracks().size(); ++k) {
                const int b = targets[k];
                if (b < 0) {
                    continue;
                }
                const auto& track = clip->Tracks()[k];
                const Quat q = AnimationClip::SampleRotation(track, t);
                Vec3 p;
                const bool hasPos = AnimationClip::SamplePosition(track, t, p);
                // Rotation and position are written together at the end, so a track without
                // positions has to supply the rest position.
                if (!hasPos) {
                    p = _bound[size_t(b)].restPosition;
                }
                if (first || !_touched[size_t(b)]) {
                    // In the second call, a bone reached here is one that the outgoing clip does
                    // not move. It starts from rest: at weight 0.25 it has gone a quarter of the
                    // way to the incoming pose.
                    _scratch[size_t(b)] = first ? q : math::Slerp(_bound[size_t(b)].rest, q, weight);
                    _scratchPos[size_t(b)] = first ? p
                                                   : _bound[size_t(b)].restPosition +
                                                         (p - _bound[size_t(b)].restPosition) * weight;
                } else {
                    _scratch[size_t(b)] = math::Slerp(_scratch[size_t(b)], q, weight);
                    // For a bone in both clips, 2 in the outgoing and 6 in the incoming one at
                    // weight 0.25 gives 2 + 4 * 0.25 = 3.
                    _scratchPos[size_t(b)] += (p - _scratchPos[size_t(b)]) * weight;
                }
                _touched[size_t(b)] = 1;
                seen[size_t(b)] = 1;
            }
        }
        if (!first) {
            // Bones of the outgoing clip that the incoming one does not move fade to rest.
            for (size_t b = 0; b < _bound.size(); ++b) {
                if (_touched[b] && !seen[b]) {
                    _scratch[b] = math::Slerp(_scratch[b], _bound[b].rest, weight);
                    _scratchPos[b] += (_bound[b].restPosition - _scratchPos[b]) * weight;
                }
            }
        }
    };
    apply(s.current, s.time, 1, true);
    if (s.next >= 0) {
        // 0.05 seconds into a fade of 0.2 gives a weight of 0.25. The lower bound on the duration
        // avoids a division by zero.
        apply(s.next, s.nextTime, std::clamp(s.fadeElapsed / std::max(s.fadeDuration, 1e-6f), 0.0f, 1.0f),
              false);
    }
    for (size_t b = 0; b < _bound.size(); ++b) {
        // Bones that this layer's clips do not move keep what the earlier layers and their IK
        // left.
        if (!_touched[b]) {
            continue;
        }
        Transform& t = *_bound[b].transform;
        if (layerWeight >= 1) {
            t.SetLocalPositionAndRotation(_scratchPos[b], _scratch[b]);
        } else {
            // The transform still holds the result of the layers below, so a partial weight blends
            // from that towards this layer's pose.
            t.SetLocalPositionAndRotation(t.LocalPosition() +
                                              (_scratchPos[b] - t.LocalPosition()) * layerWeight,
                                          math::Slerp(t.LocalRotation(), _scratch[b], layerWeight));
        }
    }
}

// ------------------------------------------------------------------------------------------
// IK

void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position) {
    // The position has no effect until a weight is set too. Weights are cleared before each IK
    // pass, so receivers must set them in every OnAnimatorIK call.
    _goals[size_t(goal)].position = position;
}
Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    // Returns the position last set for the goal, not where the limb is now.
    return _goals[size_t(goal)].position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& rotation) {
    _goals[size_t(goal)].rotation = glm::normalize(rotation);
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    _goals[size_t(goal)].positionWeight = math::Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    _goals[size_t(goal)].rotationWeight = math::Clamp01(weight);
}
void Animator::SetIKHintPosition(AvatarIKHint hint, const Vec3& position) {
    _hints[size_t(hint)].position = position;
}
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float weight) {
    _hints[size_t(hint)].weight = math::Clamp01(weight);
}
void Animator::SetLookAtPosition(const Vec3& position) {
    _lookAt = position;
}
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    _lookWeight = math::Clamp01(weight);
    _lookBody = math::Clamp01(bodyWeight);
    _lookHead = math::Clamp01(headWeight);
    _lookEyes = math::Clamp01(eyesWeight);
    _lookClamp = math::Clamp01(clampWeight);
}
void Animator::SetBoneLocalRotation(HumanBodyBones bone, const Quat& localRotation) {
    // Overrides are applied in the order they were added, so the last one for a bone wins. They
    // last for a single IK pass.
    _overrides.emplace_back(bone, glm::normalize(localRotation));
}

// Clears weights and overrides but leaves positions and rotations, which do nothing at weight 0. A
// goal that a receiver stops setting thus lets go of its limb in the next pass.
void Animator::ResetIk() {
    for (Goal& g : _goals) {
        g.positionWeight = 0;
        g.rotationWeight = 0;
    }
    for (Hint& h : _hints) {
        h.weight = 0;
    }
    _lookWeight = 0;
    _overrides.clear();
}

// The order matters: overrides and look-at turn bones that may carry the limbs, so the limbs are
// solved last, against the final position of the body.
void Animator::ApplyIk() {
    if (!_avatar.IsHuman()) {
        return;
    }
    for (const auto& [bone, q] : _overrides) {
        if (Transform* t = _avatar.Bone(bone)) {
            t->SetLocalRotation(q);
        }
    }
    if (_lookWeight > 0) {
        // A clamp of 0 allows 180 degrees, 0.5 allows 90, and 1 allows no turn.
        const float maxDegrees = 180.0f * (1.0f - _lookClamp);
        // The spine takes its share of the turn first, then the head the rest.
        if (_lookBody > 0) {
            if (Transform* spine = _avatar.Bone(HumanBodyBones::Spine)) {
                // The spine gets half of the body weight: a look weight of 1 and a body weight of
                // 0.4 give 0.2.
                TwoBoneIk::LookAt(*spine, _avatar.RestForward(HumanBodyBones::Spine), _lookAt,
                                  _lookWeight * _lookBody * 0.5f, maxDegrees);
            }
        }
        if (Transform* head = _avatar.Bone(HumanBodyBones::Head)) {
            TwoBoneIk::LookAt(*head, _avatar.RestForward(HumanBodyBones::Head), _lookAt,
                              _lookWeight * _lookHead, maxDegrees);
        }
    }
    for (size_t g = 0; g < 4; ++g) {
        const Goal& goal = _goals[g];
        Transform* upper = _avatar.Bone(kLimbs[g].upper);
        Transform* mid = _avatar.Bone(kLimbs[g].mid);
        Transform* end = _avatar.Bone(kLimbs[g].end);
        // A limb that lacks one of its three bones is skipped altogether, including its goal
        // rotation.
        if (!upper || !mid || !end) {
            continue;
        }
        if (goal.positionWeight > 0) {
            const Hint& hint = _hints[size_t(kHintOfGoal[g])];
            TwoBoneIk::Solve(*upper, *mid, *end, goal.position, goal.positionWeight,
                             hint.weight > 0 ? &hint.position : nullptr, hint.weight);
        }
        // Done after the solve, because turning the upper and middle bones carries the end bone
        // along and would spoil a rotation set earlier.
        if (goal.rotationWeight > 0) {
            end->SetRotation(math::Slerp(end->Rotation(), goal.rotation, goal.rotationWeight));
        }
    }
}

// ------------------------------------------------------------------------------------------
// The pass

void Animator::Evaluate(float dt) {
    // Has to come first: the loops below walk _bound and use indices into it.
    if (_bindDirty) {
        Rebind();
    }
    // Bones start every pass from rest, so neither clips nor IK accumulate across frames.
    for (const Bound& b : _bound) {
        // This also overwrites whatever other code has set on a bound bone's local placement since
        // the last pass.
        b.transform->SetLocalPositionAndRotation(b.restPosition, b.rest);
    }
    if (_controller) {
        const float step = dt * _speed;
        // All layers advance before the first is posed. A parameter changed inside OnAnimatorIK
        // therefore affects transitions from the next Evaluate on.
        for (size_t i = 0; i < _layers.size(); ++i) {
            StepLayer(i, step);
        }
    }
    std::vector<AnimatorIkReceiver*>& receivers = _receivers;
    receivers.clear();
    _receiverComponents.clear();
    // Gathered anew in each pass, so receivers added or removed since the last one are accounted
    // for. The two lists run in parallel: one entry to call, the other to ask whether it is
    // enabled.
    for (size_t i = 0; i < gameObject().ComponentCount(); ++i) {
        Component* c = gameObject().ComponentAt(i);
        if (auto* r = detail::ComponentAs<AnimatorIkReceiver>(c)) {
            receivers.push_back(r);
            _receiverComponents.push_back(c);
        }
    }
    const size_t layers = _controller ? _layers.size() : 0;
    for (size_t i = 0; i < std::max<size_t>(layers, 1); ++i) {
        if (_controller && i < layers) {
            PoseLayer(i);
        }
        const bool ikPass = _controller ? (i < layers && _controller->Layers()[i].ikPass) : false;
        if (!ikPass || receivers.empty()) {
            continue;
        }
        // Cleared for each layer, so goals set for one layer's pass do not carry over into the
        // next.
        ResetIk();
        _inIkPass = true;
        for (size_t k = 0; k < receivers.size(); ++k) {
            // Checked just before the call, so a receiver disabled by an earlier one in this pass
            // is skipped.
            if (_receiverComponents[k]->IsActiveAndEnabled()) {
                receivers[k]->OnAnimatorIK(static_cast<int>(i));
            }
        }
        _inIkPass = false;
        // Applied before the next layer is posed, so that layer blends over the corrected limbs.
        ApplyIk();
    }
}

} // namespace platform
