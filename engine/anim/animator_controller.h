#pragma once
// An animator controller: the state machine an Animator runs. Named states each play a clip; transitions
// between them fire on parameters (triggers, bools, ints, floats) and on exit time (a point of the state's
// clip, 1 = its end). Controllers are shared data: many animators can run one controller, each with its
// own parameters and current state.
//
// Built in code:
//   auto c = std::make_shared<AnimatorController>("Cube");
//   c->AddParameter("Spawn", ParameterType::Trigger);
//   c->AddState("Idle");                         // the first state is the default one
//   c->AddState("Spawn", growClip);
//   c->AddTransition("Idle", "Spawn").WhenTrigger("Spawn");
//   c->AddTransition("Spawn", "Idle").AfterExitTime(1.0f);
//
// Or from a data asset (AnimatorController::Load("Animations/Cube")):
//   { "parameters": [ { "name": "Spawn", "type": "trigger" }, { "name": "open", "type": "bool", "default": false } ],
//     "clips": { "Grow": { ...an AnimationClip, see animation_clip.h... } },
//     "defaultState": "Idle",
//     "states": [ { "name": "Idle" },
//                 { "name": "Spawn", "clip": "Grow", "speed": 1, "behaviours": [ "BoardState" ] } ],
//     "transitions": [
//       { "from": "Idle", "to": "Spawn", "conditions": [ { "parameter": "Spawn" } ] },
//       { "from": "Spawn", "to": "Idle", "exitTime": 1.0 },
//       { "from": "*", "to": "Out", "conditions": [ { "parameter": "count", "mode": "greater", "threshold": 2 } ] } ] }
//
// A state's "clip" names an entry of "clips" or else a clip asset path. "from": "*" is any state.
// Condition modes: "if" (the default: trigger set or bool true), "ifNot", "greater", "less", "equals",
// "notEqual" (numbers compared with "threshold"). "behaviours" name StateBehaviour types registered with
// StateBehaviours::Register.
#include "engine/anim/animation_clip.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    float defaultValue = 0;  // bools and triggers: 0 or 1; ints: a whole number
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;

    int from = kAnyState;  // state index, or kAnyState
    int to = -1;
    bool hasExitTime = false;
    float exitTime = 1;                           // in lengths of the source state's clip: 1 is its end, 0.5 its middle
    bool canTransitionToSelf = false;             // any-state transitions only: may restart the current state
    std::vector<TransitionCondition> conditions;  // all must hold

    AnimatorTransition& WhenTrigger(std::string parameter);
    AnimatorTransition& WhenBool(std::string parameter, bool value);
    AnimatorTransition& When(std::string parameter, ConditionMode mode, float threshold = 0);
    AnimatorTransition& AfterExitTime(float normalizedTime);
    AnimatorTransition& AllowSelf(bool allow = true);
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be null: a state that animates nothing
    float speed = 1;                            // multiplies the animator's speed for this state
    std::vector<std::string> behaviours;        // StateBehaviour type names made for each animator
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = {});

    const std::string& Name() const { return name; }

    void AddParameter(std::string parameterName, ParameterType type, float defaultValue = 0);
    // Returns the new state's index. The first state added is the default state until SetDefaultState.
    int AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip = nullptr, float speed = 1);
    AnimatorState& State(int index) { return states.at(static_cast<size_t>(index)); }
    void SetDefaultState(std::string_view stateName);
    // Both states must exist (a programmer error otherwise). The reference stays valid as transitions are added.
    AnimatorTransition& AddTransition(std::string_view from, std::string_view to);
    AnimatorTransition& AddAnyStateTransition(std::string_view to);

    int DefaultState() const { return defaultState; }
    int FindState(std::string_view stateName) const;          // -1 when absent
    int FindParameter(std::string_view parameterName) const;  // -1 when absent
    const std::vector<AnimatorState>& States() const { return states; }
    const std::vector<AnimatorParameter>& Parameters() const { return parameters; }
    const std::deque<AnimatorTransition>& Transitions() const { return transitions; }

    // Faults that leave parts of the controller inert (conditions on unknown parameters, transitions that
    // could fire every frame), one message each; the animator logs them when it takes the controller.
    std::vector<std::string> Validate() const;

    // A controller from its data form (above); bad entries are logged and skipped.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& data, std::string name);
    // The controller asset at `path` under assets/ (without ".json"), shared; null when missing or malformed.
    static std::shared_ptr<const AnimatorController> Load(const std::string& path);

private:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::deque<AnimatorTransition> transitions;  // in the order they are tried
    int defaultState = 0;
};

}  // namespace engine
