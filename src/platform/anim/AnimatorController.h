#pragma once
// The authored state machine an Animator plays: parameters (booleans, triggers, floats,
// integers), and layers of states, each state playing one clip, with transitions that cross-
// fade when their conditions hold. A transition from "any state" is tried before those of the
// current state; a transition that uses a trigger consumes it. Layers after the first override
// the bones their clips move, by the layer's weight; a layer with an IK pass calls the IK
// callbacks of the animator's object after it has been applied.
#include "platform/anim/AnimationClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class AnimatorParameterType { Bool, Trigger, Float, Int };

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

class AnimatorController {
public:
    struct Parameter {
        std::string name;
        int hash;
        AnimatorParameterType type;
        float defaultValue; // booleans and triggers: 0 or 1
    };
    struct Condition {
        int parameter; // hash
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition {
        int from; // state index, or kAnyState
        int to;   // state index
        std::vector<Condition> conditions;
        float duration = 0.25f; // cross-fade seconds; 0 cuts
        float exitTime = -1;    // normalized time of `from` before which it may not fire; -1: any time
        bool canTransitionToSelf = false;
    };
    struct State {
        std::string name;
        int hash;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1;
    };
    struct Layer {
        std::string name;
        float weight = 1;
        bool ikPass = false;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;
    };

    static constexpr int kAnyState = -1;

    /// Adds a parameter; returns its hash (Animator::StringToHash of the name).
    int AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
    /// Adds a layer and returns its index.
    int AddLayer(std::string name, float weight = 1, bool ikPass = false);
    /// Adds a state playing `clip` to a layer and returns its index; the first is the default.
    int AddState(int layer, std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1);
    void SetDefaultState(int layer, int state);
    /// Adds a transition and returns a reference to adjust it.
    Transition& AddTransition(int layer, int from, int to, std::vector<Condition> conditions,
                              float duration = 0.25f);

    const std::vector<Parameter>& Parameters() const { return _parameters; }
    const std::vector<Layer>& Layers() const { return _layers; }
    /// The parameter with that hash, or nullptr.
    const Parameter* FindParameter(int hash) const;
    /// A state index by name in a layer, or -1.
    int FindState(int layer, std::string_view name) const;

private:
    std::vector<Parameter> _parameters;
    std::vector<Layer> _layers;
};

} // namespace platform
