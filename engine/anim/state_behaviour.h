#pragma once
// Behaviours attached to a state of an animator: told when the animator enters the state, on every update
// while it stays, and when it leaves (by a transition, by Play, or when a state restarts itself). Each
// animator owns its own behaviour objects, so a behaviour may keep state about its animator.
//
//   class DoorClosed : public StateBehaviour {
//       void OnStateExit(Animator& animator, const AnimatorStateInfo&) override { ... }
//   };
//   animator->AddStateBehaviour<DoorClosed>("Closed");
//
// A controller asset names behaviours by the names they are registered under:
//   StateBehaviours::Register("DoorClosed", [] { return std::make_unique<DoorClosed>(); });
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Animator;
struct AnimatorState;

struct AnimatorStateInfo {
    std::string_view name;
    float time = 0;            // seconds of clip time since the state was entered (not wrapped)
    float length = 0;          // the clip's length in seconds (0 without a clip)
    float normalizedTime = 0;  // time / length: 1 is the end of the first play of the clip
    bool looping = false;
};

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) {}
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state) {}
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state) {}
};

using StateBehaviourFactory = std::function<std::unique_ptr<StateBehaviour>()>;

// Behaviour types by name, for controllers loaded from data.
class StateBehaviours {
public:
    static void Register(std::string name, StateBehaviourFactory factory);
    static bool IsRegistered(std::string_view name);
    // A new behaviour of the type registered under `name`, or null when there is none.
    static std::unique_ptr<StateBehaviour> Create(std::string_view name);
};

}  // namespace engine
