/*
 * Plays one state of a controller at a time and decides when to move to another. OnUpdate hands
 * the frame's time to Advance, which enters the state if needed, lets TryTransition spend time up
 * to an exit point, plays what is left, samples the pose and then notifies the behaviours.
 * Transitions, and Play on an entered state, go through ChangeState. Clip events and behaviours
 * can call back into the animator in the middle of this, so stateSerial reveals that the state
 * changed during a callback, and changingState makes a Play from an enter or exit callback wait.
 */
#include "engine/anim/animator.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace engine {
namespace {
// State changes one update may make; a ring of states with empty clips and exit times stops here.
constexpr int kMaxTransitionsPerUpdate = 8;
// Gives each parameter type its own bit, so ParameterIndex can take a set of allowed types as one
// mask.
constexpr int TypeBit(ParameterType t) { return 1 << static_cast<int>(t); }
enum BehaviourCall { kEnter, kUpdate, kExit };
// CurrentStateName returns a reference, so the "no state" answer needs a string that outlives the
// call.
const std::string kNoState;
}  // namespace

Animator::~Animator() = default;

// Behaviours the old controller brought are dropped, while those attached by code stay and are
// bound again by state name, since indices differ between controllers. No OnStateExit runs for the
// state that was playing.
void Animator::SetController(std::shared_ptr<const AnimatorController> newController) {
    assert(changingState == 0 && "a state behaviour cannot swap its animator's controller");
    controller = std::move(newController);
    std::erase_if(behaviours, [](const AttachedBehaviour& b) { return b.fromController; });
    for (AttachedBehaviour& b : behaviours) b.state = controller ? controller->FindState(b.stateName) : -1;
    // Names already warned about may exist in the new controller, or be missing from it for a new
    // reason, so each may be logged again.
    warnedNames.clear();
    if (controller) {
        const auto& states = controller->States();
        for (const AnimatorState& s : states)
            for (const std::string& typeName : s.behaviours) {
                auto made = StateBehaviours::Create(typeName);
                if (!made) {
                    Log::Error("Animator on '{}': state '{}' names the behaviour '{}', which is not registered", Owner().Name(),
                               s.name, typeName);
                    continue;
                }
                AttachBehaviour(s.name, std::move(made), true);
            }
        for (const std::string& fault : controller->Validate())
            Log::Warning("Animator on '{}' ({}): {}", Owner().Name(), controller->Name(), fault);
    }
    // Comes last because it sizes the parameter values and picks the current state from the new
    // controller.
    ResetToDefault();
}

bool Animator::LoadController(const std::string& path) {
    auto loaded = AnimatorController::Load(path);
    if (!loaded) {
        Log::Error("Animator on '{}': cannot load the controller '{}'", Owner().Name(), path);
        return false;
    }
    SetController(std::move(loaded));
    return true;
}

// Turns the state name into an index once, so NotifyBehaviours only compares numbers. An unmatched
// behaviour is kept with index -1 until SetController binds it again; without a controller this is
// expected and not logged.
void Animator::AttachBehaviour(std::string_view stateName, std::unique_ptr<StateBehaviour> behaviour, bool fromController) {
    AttachedBehaviour b;
    b.stateName = std::string(stateName);
    b.state = controller ? controller->FindState(stateName) : -1;
    b.fromController = fromController;
    b.behaviour = std::move(behaviour);
    if (b.state < 0 && controller)
        Log::Warning("Animator on '{}': no state '{}' for a behaviour; it waits for a controller that has one", Owner().Name(),
                     stateName);
    behaviours.push_back(std::move(b));
}

// ------------------------------------------------------------------------------------------------------
// Parameters

int Animator::ParameterIndex(std::string_view name, int allowedTypes) const {
    const int index = controller ? controller->FindParameter(name) : -1;
    const bool fits = index >= 0 && (TypeBit(controller->Parameters()[static_cast<size_t>(index)].type) & allowedTypes);
    if (fits) return index;
    // insert reports true only for a name not yet in the set, which limits the log to one warning
    // even when the call is made every frame.
    if (warnedNames.insert(std::string(name)).second) {
        const std::string& objectName = Owner().Name();
        if (!controller)
            Log::Warning("Animator on '{}' has no controller; parameter '{}' ignored", objectName, name);
        else if (index < 0)
            Log::Warning("Animator on '{}': no parameter '{}' in '{}'", objectName, name, controller->Name());
        else
            Log::Warning("Animator on '{}': parameter '{}' is of another type", objectName, name);
    }
    return -1;
}

void Animator::SetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, TypeBit(ParameterType::Trigger)); i >= 0) values[static_cast<size_t>(i)] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, TypeBit(ParameterType::Trigger)); i >= 0) values[static_cast<size_t>(i)] = 0;
}
bool Animator::GetTrigger(std::string_view name) const {
    const int i = ParameterIndex(name, TypeBit(ParameterType::Trigger));
    return i >= 0 && values[static_cast<size_t>(i)] != 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = ParameterIndex(name, TypeBit(ParameterType::Bool)); i >= 0) values[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    const int i = ParameterIndex(name, TypeBit(ParameterType::Bool));
    return i >= 0 && values[static_cast<size_t>(i)] != 0;
}
void Animator::SetInteger(std::string_view name, int value) {
    // All types share one float array, so integers beyond 2^24 in size may lose their low digits
    // here.
    if (int i = ParameterIndex(name, TypeBit(ParameterType::Int)); i >= 0)
        values[static_cast<size_t>(i)] = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
    const int i = ParameterIndex(name, TypeBit(ParameterType::Int));
    return i >= 0 ? static_cast<int>(values[static_cast<size_t>(i)]) : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = ParameterIndex(name, TypeBit(ParameterType::Float)); i >= 0) values[static_cast<size_t>(i)] = value;
}
float Animator::GetFloat(std::string_view name) const {
    const int i = ParameterIndex(name, TypeBit(ParameterType::Float));
    return i >= 0 ? values[static_cast<size_t>(i)] : 0.0f;
}
bool Animator::HasParameter(std::string_view name) const { return controller && controller->FindParameter(name) >= 0; }

// ------------------------------------------------------------------------------------------------------
// States

const std::string& Animator::CurrentStateName() const {
    if (!controller || current < 0) return kNoState;
    return controller->States()[static_cast<size_t>(current)].name;
}

// `time` is not wrapped: 3 seconds into a looping clip of 2 seconds gives a normalizedTime of 1.5.
// A state without a clip, or with one of length 0, reports 1, as if it had finished.
AnimatorStateInfo Animator::InfoFor(int index, float time) const {
    AnimatorStateInfo info;
    if (!controller || index < 0) return info;
    const AnimatorState& s = controller->States()[static_cast<size_t>(index)];
    info.name = s.name;
    info.time = time;
    info.length = s.clip ? s.clip->Length() : 0.0f;
    info.normalizedTime = info.length > 0 ? time / info.length : 1.0f;
    info.looping = s.clip && s.clip->IsLooping();
    return info;
}

AnimatorStateInfo Animator::CurrentStateInfo() const { return InfoFor(current, stateTime); }

float Animator::ClipLength() const {
    const AnimatorState& s = controller->States()[static_cast<size_t>(current)];
    return s.clip ? s.clip->Length() : 0.0f;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    const int index = controller ? controller->FindState(stateName) : -1;
    if (index < 0) {
        if (warnedNames.insert(std::string(stateName)).second)
            Log::Warning("Animator on '{}': no state '{}' to play", Owner().Name(), stateName);
        return;
    }
    if (changingState > 0) {
        // A behaviour asked for this while a change runs: it happens once that change is complete.
        pendingPlay = std::string(stateName);
        pendingPlayTime = normalizedTime;
        hasPendingPlay = true;
        return;
    }
    // Turns clip lengths into seconds: 0.5 on a clip of 4 seconds starts at 2. Without a clip the
    // start is 0 whatever was asked.
    const auto& clip = controller->States()[static_cast<size_t>(index)].clip;
    const float time = normalizedTime * (clip ? clip->Length() : 0.0f);
    // The current state's OnStateEnter has not run, so there is nothing to exit. Only the choice
    // of state is replaced, and Advance enters it at the next update.
    if (!entered) {
        current = index;
        stateTime = time;
        eventsFromStart = true;
        ++stateSerial;
        return;
    }
    ChangeState(index, time);
}

// Runs no behaviour callbacks. It also drops a waiting Play, and bumps the serial so that a clip
// event loop in progress stops raising events of the state it left.
void Animator::ResetToDefault() {
    values.clear();
    current = -1;
    if (controller) {
        for (const AnimatorParameter& p : controller->Parameters()) values.push_back(p.defaultValue);
        if (!controller->States().empty()) current = controller->DefaultState();
    }
    stateTime = 0;
    entered = false;
    eventsFromStart = true;
    hasPendingPlay = false;
    ++stateSerial;
}

// Collects the pointers first because a callback may attach another behaviour, which can
// reallocate `behaviours` and break a loop over it. The behaviour objects themselves do not move.
// One added during the callbacks is first called at the next notification.
void Animator::NotifyBehaviours(int index, int which) {
    std::vector<StateBehaviour*> list;
    for (const AttachedBehaviour& b : behaviours)
        if (b.state == index && index >= 0) list.push_back(b.behaviour.get());
    if (list.empty()) return;
    const AnimatorStateInfo info = InfoFor(index, stateTime);
    for (StateBehaviour* b : list) {
        if (which == kEnter)
            b->OnStateEnter(*this, info);
        else if (which == kUpdate)
            b->OnStateUpdate(*this, info);
        else
            b->OnStateExit(*this, info);
    }
}

// The exit callbacks run while `current` and `stateTime` still describe the old state, and the
// enter callbacks once both describe the new one. The depth counter spans both, so a Play from
// either is stored rather than run halfway through the change.
void Animator::ChangeState(int index, float time) {
    ++changingState;
    if (entered) NotifyBehaviours(current, kExit);
    current = index;
    stateTime = time;
    entered = true;
    eventsFromStart = true;
    ++stateSerial;
    NotifyBehaviours(current, kEnter);
    --changingState;
    // There is one slot, so the last Play asked for wins. The flag is cleared before the call
    // because that Play can start another change whose callbacks store a new request.
    if (changingState == 0 && hasPendingPlay) {
        hasPendingPlay = false;
        Play(pendingPlay, pendingPlayTime);
    }
}

// Every condition must hold. An empty list gives true, which is why TryTransition turns away
// transitions with neither conditions nor an exit time before asking.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const TransitionCondition& c : t.conditions) {
        const int p = controller->FindParameter(c.parameter);
        if (p < 0) return false;
        const float v = values[static_cast<size_t>(p)];
        switch (c.mode) {
            case ConditionMode::If:
                if (v == 0) return false;
                break;
            case ConditionMode::IfNot:
                if (v != 0) return false;
                break;
            case ConditionMode::Greater:
                // Written as a negated comparison so that a NaN value fails the condition; `v <=
                // c.threshold` would let it pass.
                if (!(v > c.threshold)) return false;
                break;
            case ConditionMode::Less:
                if (!(v < c.threshold)) return false;
                break;
            case ConditionMode::Equals:
                if (v != c.threshold) return false;
                break;
            case ConditionMode::NotEqual:
                if (v == c.threshold) return false;
                break;
        }
    }
    return true;
}

// Clears every trigger the transition tested, and does so before ChangeState, so a trigger set
// again by an exit or enter callback survives for the next transition.
void Animator::Take(const AnimatorTransition& t) {
    for (const TransitionCondition& c : t.conditions) {
        const int p = controller->FindParameter(c.parameter);
        if (p >= 0 && controller->Parameters()[static_cast<size_t>(p)].type == ParameterType::Trigger)
            values[static_cast<size_t>(p)] = 0;
    }
    ChangeState(t.to, 0);
}

// Takes at most one transition and returns whether it made progress; Advance calls it again for
// the next one. A transition that is ready now is taken on sight, in list order. Otherwise the
// nearest exit point within the remaining time is played up to and then taken. Conditions are
// tested at the start of that stretch, not again at the exit point.
bool Animator::TryTransition(float& remaining) {
    const float length = ClipLength();
    const float rate = speed * controller->States()[static_cast<size_t>(current)].speed;
    const AnimatorTransition* soonest = nullptr;
    float soonestWait = std::numeric_limits<float>::infinity();  // clip seconds until its exit point
    // Any-state transitions are tried before those of the current state, each list in order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : controller->Transitions()) {
            const bool any = t.from == AnimatorTransition::kAnyState;
            // The first pass keeps only any-state entries and the second only those leaving the
            // current state.
            if ((pass == 0) != any || (!any && t.from != current) || t.to < 0) continue;
            if (any && t.to == current && !t.canTransitionToSelf) continue;
            if ((!t.hasExitTime && t.conditions.empty()) || !ConditionsHold(t)) continue;
            // stateTime keeps growing over the loops, so an exitTime of 2.5 on a looping clip
            // means halfway through the third round. An exit point already behind gives 0, as does
            // any exit time of 0 or more on a state without a clip.
            const float wait = t.hasExitTime ? std::max(0.0f, t.exitTime * length - stateTime) : 0.0f;
            if (wait == 0) {
                Take(t);
                return true;
            }
            // The strict comparison keeps the earlier entry when two exit points coincide.
            if (wait < soonestWait) {
                soonest = &t;
                soonestWait = wait;
            }
        }
    }
    // `remaining` is in update seconds and the wait in clip seconds, hence the factor. With length
    // 2, exitTime 0.75 and stateTime 1 the wait is 0.5; at rate 2, 0.4 remaining seconds cover
    // 0.8, so it fires and 0.4 - 0.25 = 0.15 is left for the next state.
    if (!soonest || rate <= 0 || soonestWait > remaining * rate) return false;
    const uint64_t serial = stateSerial;
    PlayTime(stateTime, stateTime + soonestWait);
    stateTime += soonestWait;
    remaining = std::max(0.0f, remaining - soonestWait / rate);
    if (stateSerial == serial) Take(*soonest);  // else a clip event's handler already moved on
    return true;
}

// Raises the clip events in the stretch after `from` up to and including `to`. Leaving out the
// start keeps an event that lies exactly on the border of two frames from firing twice; the first
// stretch after entering a state includes it, or an event at time 0 would be lost.
void Animator::PlayTime(float from, float to) {
    const bool includeStart = eventsFromStart;
    eventsFromStart = false;
    const auto& clip = controller->States()[static_cast<size_t>(current)].clip;
    if (!clip || clip->Events().empty()) return;
    const float length = clip->Length();
    const uint64_t serial = stateSerial;
    auto passes = [&](float t) { return (includeStart ? t >= from : t > from) && t <= to; };
    // Names are copied before any handler runs, since a handler may replace the controller and
    // with it the clip being read.
    std::vector<std::string> names;
    if (!clip->IsLooping() || length <= 0) {
        for (const AnimationEvent& e : clip->Events())
            if (passes(e.time)) names.push_back(e.name);
    } else {
        // Visits each round of the loop that the stretch touches. With length 2, from 1.5 to 4.5
        // covers rounds 0 to 2, so an event at 0.5 is tried at 0.5, 2.5 and 4.5 and fires for the
        // last two. The cap bounds the work when a very short clip meets a large step.
        const int first = static_cast<int>(std::floor(from / length));
        const int last = std::min(static_cast<int>(std::floor(to / length)), first + 1000);
        for (int k = first; k <= last; ++k)
            for (const AnimationEvent& e : clip->Events())
                if (passes(static_cast<float>(k) * length + e.time)) names.push_back(e.name);
    }
    for (const std::string& n : names) {
        clipEvent.Raise(n);
        if (stateSerial != serial) return;  // a handler changed the state: the rest belongs to no one
    }
}

void Animator::Advance(float seconds) {
    if (!controller || current < 0) return;
    if (!entered) {
        // The first entry bypasses ChangeState because there is no state to exit, but it raises
        // the same counter so that a Play from OnStateEnter waits until the callbacks are done.
        ++changingState;
        entered = true;
        eventsFromStart = true;
        NotifyBehaviours(current, kEnter);
        --changingState;
        if (hasPendingPlay) {
            hasPendingPlay = false;
            Play(pendingPlay, pendingPlayTime);
        }
    }
    float remaining = seconds;
    int hops = 0;
    while (hops < kMaxTransitionsPerUpdate && TryTransition(remaining)) ++hops;
    // Read after the transitions, because the state that plays the leftover time may not be the
    // one the update began with.
    const float rate = speed * controller->States()[static_cast<size_t>(current)].speed;
    const float step = remaining * rate;
    PlayTime(stateTime, stateTime + step);
    stateTime += step;
    // Looked up again because an event handler in PlayTime may have changed the state. Sampling
    // once at the end means that states passed through within this update write no pose.
    const auto& clip = controller->States()[static_cast<size_t>(current)].clip;
    if (clip) clip->Sample(GetTransform(), clip->WrapTime(stateTime));
    NotifyBehaviours(current, kUpdate);
}

void Animator::OnEnable() {
    // With no current state there is nothing to keep, so the reset runs even when
    // keepStateOnDisable is set.
    if (!keepStateOnDisable || current < 0) ResetToDefault();
}

void Animator::OnUpdate() {
    const float dt = updateMode == TimeMode::Scaled ? Time::DeltaTime() : Time::UnscaledDeltaTime();
    if (dt <= 0) return;  // paused: the pose, the state and the parameters stay exactly as they are
    Advance(dt);
}

}  // namespace engine
