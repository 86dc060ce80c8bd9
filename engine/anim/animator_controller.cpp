/*
 * Builds the data an Animator runs on, states, parameters and transitions, either through calls in
 * code or from JSON. Load looks in a cache of live controllers, then passes the parsed file to
 * FromJson, where a ControllerReader fills a new controller through the same Add calls that code
 * uses. States and parameters must exist before they are looked up by name, and transitions store
 * state indices, so states come before transitions. The reader skips many bad entries with a log
 * line, while Validate reports combinations that loaded but cannot work as written.
 */
#include "engine/anim/animator_controller.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"

#include <cassert>
#include <cmath>
#include <map>
#include <optional>

namespace engine {
namespace {

using nlohmann::json;

// Matches the exact lower-case words and leaves `out` untouched on failure, so callers must check
// the result before reading it.
bool ParseParameterType(std::string_view text, ParameterType& out) {
    if (text == "float")
        out = ParameterType::Float;
    else if (text == "int")
        out = ParameterType::Int;
    else if (text == "bool")
        out = ParameterType::Bool;
    else if (text == "trigger")
        out = ParameterType::Trigger;
    else
        return false;
    return true;
}

// Returns false for an unknown word without changing `out`; ReadCondition then skips the condition
// instead of falling back to a default mode.
bool ParseMode(std::string_view text, ConditionMode& out) {
    static const std::pair<std::string_view, ConditionMode> names[] = {
        {"if", ConditionMode::If},     {"ifNot", ConditionMode::IfNot},   {"greater", ConditionMode::Greater},
        {"less", ConditionMode::Less}, {"equals", ConditionMode::Equals}, {"notEqual", ConditionMode::NotEqual},
    };
    for (const auto& [n, m] : names)
        if (n == text) {
            out = m;
            return true;
        }
    return false;
}

}  // namespace

// Each of these builder calls adds to the transition and returns it, so calls can be chained.
// Conditions add up: the animator fires the transition only when all of them hold.
AnimatorTransition& AnimatorTransition::WhenTrigger(std::string parameter) {
    conditions.push_back({std::move(parameter), ConditionMode::If, 0});
    return *this;
}
AnimatorTransition& AnimatorTransition::WhenBool(std::string parameter, bool value) {
    // The wanted value is expressed by the mode, so the threshold of 0 is not read.
    conditions.push_back({std::move(parameter), value ? ConditionMode::If : ConditionMode::IfNot, 0});
    return *this;
}
AnimatorTransition& AnimatorTransition::When(std::string parameter, ConditionMode mode, float threshold) {
    conditions.push_back({std::move(parameter), mode, threshold});
    return *this;
}
// Counted in clip lengths: 1 is the end of the first round and 1.5 the middle of the second.
// Conditions added as well must also hold, so the exit time narrows the transition rather than
// offering another way to fire.
AnimatorTransition& AnimatorTransition::AfterExitTime(float normalizedTime) {
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
}
// Matters for any-state transitions only. A transition whose source and target are the same named
// state is not checked against this flag.
AnimatorTransition& AnimatorTransition::AllowSelf(bool allow) {
    canTransitionToSelf = allow;
    return *this;
}

AnimatorController::AnimatorController(std::string controllerName) : name(std::move(controllerName)) {}

// Brings the default into the form the animator's setters store: 2.6 becomes 3 for an int, and any
// value other than 0 becomes 1 for a bool or trigger. A trigger with such a default starts out
// set.
void AnimatorController::AddParameter(std::string parameterName, ParameterType type, float defaultValue) {
    assert(FindParameter(parameterName) < 0 && "parameter names are unique");
    if (type == ParameterType::Int) defaultValue = std::round(defaultValue);
    if (type == ParameterType::Bool || type == ParameterType::Trigger) defaultValue = defaultValue != 0 ? 1.0f : 0.0f;
    parameters.push_back({std::move(parameterName), type, defaultValue});
}

// The returned index is what transitions and the animator use to refer to the state. A null clip
// is allowed and gives a state that animates nothing.
int AnimatorController::AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip, float speed) {
    assert(FindState(stateName) < 0 && "state names are unique");
    states.push_back({std::move(stateName), std::move(clip), speed, {}});
    return static_cast<int>(states.size()) - 1;
}

void AnimatorController::SetDefaultState(std::string_view stateName) {
    const int index = FindState(stateName);
    assert(index >= 0 && "no such state");
    // With assertions compiled out, an unknown name leaves the previous default in place.
    if (index >= 0) defaultState = index;
}

// Reuses the any-state version to create the entry and resolve the target, then narrows it to one
// source. Both states must already have been added, since names are resolved here and not later.
AnimatorTransition& AnimatorController::AddTransition(std::string_view from, std::string_view to) {
    AnimatorTransition& t = AddAnyStateTransition(to);
    t.from = FindState(from);
    assert(t.from >= 0 && "no such source state");
    return t;
}

// `from` keeps its initial value here; AddTransition overwrites it. The order of these calls
// matters, because the animator takes the first ready transition in the list.
AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string_view to) {
    AnimatorTransition& t = transitions.emplace_back();
    t.to = FindState(to);
    assert(t.to >= 0 && "no such target state");
    return t;
}

// A linear search returning the first match, or -1. Code that adds states relies on the -1 to
// recognise a free name.
int AnimatorController::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

// Changes nothing and returns one text for each fault. It is a separate step because conditions
// name their parameters as text, which may be added after the transition that tests them.
std::vector<std::string> AnimatorController::Validate() const {
    std::vector<std::string> faults;
    // A negative index stands for "any state" in the label.
    auto stateName = [&](int i) { return i >= 0 ? states[static_cast<size_t>(i)].name : std::string("any state"); };
    for (const AnimatorTransition& t : transitions) {
        const std::string label = fmt::format("transition {} -> {}", stateName(t.from), stateName(t.to));
        if (!t.hasExitTime && t.conditions.empty())
            faults.push_back(label + " has neither conditions nor an exit time; it never fires");
        for (const TransitionCondition& c : t.conditions) {
            const int p = FindParameter(c.parameter);
            if (p < 0) {
                faults.push_back(fmt::format("{} tests the unknown parameter '{}'; it never fires", label, c.parameter));
                // Without a parameter there is no type to compare the mode with.
                continue;
            }
            const ParameterType type = parameters[static_cast<size_t>(p)].type;
            const bool flagMode = c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot;
            const bool flagType = type == ParameterType::Bool || type == ParameterType::Trigger;
            // On/off modes belong to bools and triggers, comparisons to floats and ints. `Greater`
            // on a bool or `If` on a float is reported, and so is `IfNot` on a trigger, since a
            // trigger can only be tested for being set.
            if (flagMode != flagType || (type == ParameterType::Trigger && c.mode != ConditionMode::If))
                faults.push_back(fmt::format("{} tests '{}' with a mode that does not fit its type", label, c.parameter));
        }
    }
    return faults;
}

namespace {

// A string member of an entry; empty when the entry is not an object, `fallback` when the member is missing.
std::string StringMember(const json& entry, const char* key, const std::string& fallback = {}) {
    // The object check comes first because value() throws on anything that is not an object. For a
    // bare number in a list the empty result makes the caller log and skip that entry.
    return entry.is_object() ? entry.value(key, fallback) : std::string{};
}

// A number member of an entry, when it is present and a number.
std::optional<float> NumberMember(const json& entry, const char* key) {
    if (auto it = entry.find(key); it != entry.end() && it->is_number()) return it->get<float>();
    return std::nullopt;
}

// Reads a controller's data form into `c`, one section at a time; a bad entry is logged and skipped.
// A member of the wrong kind where a string or number belongs throws nlohmann::json::exception.
class ControllerReader {
public:
    ControllerReader(const json& data, AnimatorController& c) : data(data), c(c), name(c.Name()) {}

    void ReadParameters() {
        for (const json& pj : ArrayAt("parameters")) ReadParameter(pj);
    }

    // The clips defined inside the controller, by name.
    void ReadClips() {
        auto it = data.find("clips");
        if (it == data.end()) return;
        if (!it->is_object()) {
            Log::Error("Animator controller '{}': \"clips\" must be an object of named clips", name);
            return;
        }
        for (auto& [clipName, cj] : it->items())
            if (auto clip = AnimationClip::FromJson(cj, clipName)) clips[clipName] = std::move(clip);
    }

    void ReadStates() {
        for (const json& sj : ArrayAt("states")) ReadState(sj);
    }

    void ReadDefaultState() {
        auto it = data.find("defaultState");
        if (it == data.end()) return;
        // A value that is not a string becomes an empty name. ReadState refuses empty state names,
        // so the lookup fails and the problem is logged.
        const std::string def = it->is_string() ? it->get<std::string>() : std::string{};
        if (c.FindState(def) >= 0)
            c.SetDefaultState(def);
        else
            Log::Error("Animator controller '{}': default state '{}' does not exist; the first state is used", name, def);
    }

    void ReadTransitions() {
        for (const json& tj : ArrayAt("transitions")) ReadTransition(tj);
    }

private:
    // The array under `key`; empty when missing, and logged when it is not an array.
    const json& ArrayAt(const char* key) const {
        // Static because the function returns a reference, which must stay valid after the call.
        static const json empty = json::array();
        auto it = data.find(key);
        if (it == data.end()) return empty;
        if (!it->is_array()) {
            Log::Error("Animator controller '{}': \"{}\" must be an array", name, key);
            return empty;
        }
        return *it;
    }

    void ReadParameter(const json& pj) {
        ParameterType type;
        const std::string pname = StringMember(pj, "name");
        // The order of the tests matters: an entry that is not an object gives an empty name and
        // stops here, before pj.find is used below. `type` is set only when parsing succeeds, and
        // the uniqueness test keeps AddParameter's assertion from firing.
        if (pname.empty() || !ParseParameterType(StringMember(pj, "type"), type) || c.FindParameter(pname) >= 0) {
            Log::Error(
                "Animator controller '{}': parameter '{}' needs a unique name and a type of float, int, "
                "bool or trigger; skipped",
                name, pname);
            return;
        }
        float def = 0;
        // Booleans and numbers are accepted for every type and AddParameter brings them into form,
        // so true on a float gives 1 and 0.4 on a bool gives 1. Other kinds of value leave the
        // default at 0.
        if (auto it = pj.find("default"); it != pj.end()) {
            if (it->is_boolean())
                def = it->get<bool>() ? 1.0f : 0.0f;
            else if (it->is_number())
                def = it->get<float>();
        }
        c.AddParameter(pname, type, def);
    }

    // A state's clip: one of the controller's own clips by that name, else the clip asset at that path.
    std::shared_ptr<const AnimationClip> FindClip(const std::string& stateName, const std::string& ref) const {
        std::shared_ptr<const AnimationClip> clip;
        // A clip defined in the controller hides an asset of the same name. States that name the
        // same one share a single clip object.
        if (auto found = clips.find(ref); found != clips.end())
            clip = found->second;
        else
            clip = AnimationClip::Load(ref);
        if (!clip)
            Log::Error(
                "Animator controller '{}': state '{}' names the clip '{}', which is neither in \"clips\" "
                "nor an asset; the state animates nothing",
                name, stateName, ref);
        return clip;
    }

    // A bad clip does not cost the state: it is still added, so transitions and the default state
    // that name it keep working.
    void ReadState(const json& sj) {
        const std::string sname = StringMember(sj, "name");
        if (sname.empty() || c.FindState(sname) >= 0) {
            Log::Error("Animator controller '{}': a state needs a unique \"name\"; skipped '{}'", name, sname);
            return;
        }
        std::shared_ptr<const AnimationClip> clip;
        // A missing "clip" is a valid choice and is not logged; FindClip logs only a name it
        // cannot resolve.
        if (auto it = sj.find("clip"); it != sj.end() && it->is_string()) clip = FindClip(sname, it->get<std::string>());
        const int index = c.AddState(sname, std::move(clip), NumberMember(sj, "speed").value_or(1));
        if (auto it = sj.find("behaviours"); it != sj.end() && it->is_array())
            for (const json& b : *it)
                if (b.is_string()) c.State(index).behaviours.push_back(b.get<std::string>());
    }

    void ReadTransition(const json& tj) {
        const std::string from = StringMember(tj, "from");
        const std::string to = StringMember(tj, "to");
        // "*" is the source name that means any state, so it skips the lookup of the source; the
        // target must still exist.
        const bool any = from == "*";
        // Checked before anything is added, because AddTransition and AddAnyStateTransition append
        // first and only assert that the names were found.
        if ((!any && c.FindState(from) < 0) || c.FindState(to) < 0) {
            Log::Error("Animator controller '{}': transition '{}' -> '{}' names a missing state; skipped", name, from, to);
            return;
        }
        AnimatorTransition& t = any ? c.AddAnyStateTransition(to) : c.AddTransition(from, to);
        // Without a number here the transition has no exit time and depends on its conditions
        // alone. A given 0 is different: it turns the exit time on.
        if (auto exitTime = NumberMember(tj, "exitTime")) t.AfterExitTime(*exitTime);
        if (auto it = tj.find("canTransitionToSelf"); it != tj.end() && it->is_boolean()) t.canTransitionToSelf = it->get<bool>();
        if (auto it = tj.find("conditions"); it != tj.end() && it->is_array())
            for (const json& cj : *it) ReadCondition(cj, from, to, t);
    }

    // A missing "mode" means "if", the natural test for bools and triggers. A parameter name that
    // does not exist is accepted here and reported by Validate.
    void ReadCondition(const json& cj, const std::string& from, const std::string& to, AnimatorTransition& t) {
        ConditionMode mode = ConditionMode::If;
        const std::string param = StringMember(cj, "parameter");
        if (param.empty() || !ParseMode(StringMember(cj, "mode", "if"), mode)) {
            Log::Error(
                "Animator controller '{}': a condition of '{}' -> '{}' needs a \"parameter\" and a known "
                "\"mode\"; skipped",
                name, from, to);
            return;
        }
        // The threshold falls back to 0, so "greater" without one tests for a positive value.
        t.When(param, mode, NumberMember(cj, "threshold").value_or(0));
    }

    // The data and the controller are held by reference, so both must outlive the reader; FromJson
    // keeps them alive for all its calls.
    const json& data;
    AnimatorController& c;
    const std::string& name;
    // Needed only while reading. States hold their own shared pointers, so clips that no state
    // uses are freed with the reader.
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
};

}  // namespace

// Returns null for data that is not an object or when reading throws, and the half-filled
// controller is then discarded. Entries that were merely skipped still give a usable result.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& data, std::string controllerName) {
    if (!data.is_object()) {
        Log::Error("Animator controller '{}': expected a JSON object", controllerName);
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>(controllerName);
    try {
        // Parameters first, then clips, so states can name both; transitions last, once every state exists.
        ControllerReader reader(data, *c);
        reader.ReadParameters();
        reader.ReadClips();
        reader.ReadStates();
        reader.ReadDefaultState();
        reader.ReadTransitions();
    } catch (const nlohmann::json::exception& e) {
        // A member of the wrong kind where a string or number belongs.
        Log::Error("Animator controller '{}': {}; the controller is dropped", controllerName, e.what());
        return nullptr;
    }
    // Only a warning: an animator given such a controller has no current state, and its Advance
    // returns at once.
    if (c->States().empty()) Log::Warning("Animator controller '{}' has no states", controllerName);
    return c;
}

// Animators that load the same asset share one controller. The cache holds weak pointers, so it
// does not keep a controller alive once its last user lets go; lock() then gives null and the
// asset is read again.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path) {
    static std::map<std::string, std::weak_ptr<const AnimatorController>> cache;
    const std::string key = Resources::AssetPath(path);
    if (auto it = cache.find(key); it != cache.end())
        if (auto live = it->second.lock()) return live;
    std::optional<nlohmann::json> data = Resources::LoadJson(path);
    if (!data) return nullptr;
    std::shared_ptr<const AnimatorController> controller = FromJson(*data, path);
    // Only successes are stored, so a failed load is tried again at the next call. The assignment
    // also replaces an expired entry.
    if (controller) cache[key] = controller;
    return controller;
}

}  // namespace engine
