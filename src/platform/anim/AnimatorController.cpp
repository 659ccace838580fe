/*
 * Builds the state machine data as nested vectors and answers lookups on it by linear search.
 * Layers and states are known by their insertion index, which later calls and transitions use, so
 * a layer must be added before its states. Parameters are instead keyed by the hash that
 * conditions store.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/anim/Animator.h"

namespace platform {

int AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
    const int hash = Animator::StringToHash(name);
    // Adding a known name again updates its entry in place, so each hash occurs once in the list.
    for (Parameter& p : _parameters) {
        if (p.hash == hash) {
            p.type = type;
            p.defaultValue = defaultValue;
            return hash;
        }
    }
    _parameters.push_back({std::move(name), hash, type, defaultValue});
    return hash;
}

int AnimatorController::AddLayer(std::string name, float weight, bool ikPass) {
    _layers.push_back({std::move(name), weight, ikPass, 0, {}, {}});
    return static_cast<int>(_layers.size()) - 1;
}

int AnimatorController::AddState(int layer, std::string name, std::shared_ptr<const AnimationClip> clip,
                                 float speed) {
    // The at() call throws std::out_of_range for a bad layer; a negative index becomes a huge
    // size_t and throws too.
    auto& states = _layers.at(size_t(layer)).states;
    const int hash = Animator::StringToHash(name);
    states.push_back({std::move(name), hash, std::move(clip), speed});
    return static_cast<int>(states.size()) - 1;
}

void AnimatorController::SetDefaultState(int layer, int state) {
    _layers.at(size_t(layer)).defaultState = state;
}

AnimatorController::Transition& AnimatorController::AddTransition(int layer, int from, int to,
                                                                  std::vector<Condition> conditions,
                                                                  float duration) {
    auto& transitions = _layers.at(size_t(layer)).transitions;
    Transition t;
    t.from = from;
    t.to = to;
    t.conditions = std::move(conditions);
    t.duration = duration;
    transitions.push_back(std::move(t));
    // The reference points into the layer's vector, so adjust it before adding another transition
    // there, which may reallocate the storage.
    return transitions.back();
}

const AnimatorController::Parameter* AnimatorController::FindParameter(int hash) const {
    for (const Parameter& p : _parameters) {
        if (p.hash == hash) {
            return &p;
        }
    }
    return nullptr;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || size_t(layer) >= _layers.size()) {
        return -1;
    }
    const auto& states = _layers[size_t(layer)].states;
    // With duplicate names the earliest state wins; later ones are reachable only by index.
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace platform
