#pragma once
// The game's goal type: no values of its own yet; a goal asset of it is a list of levels.
#include "services/test_variants/generic_goal.h"
#include "services/test_variants/generic_goal_scriptable.h"

#include <nlohmann/json.hpp>

class ConcreteGoal : public GenericGoal {};

// A goal is written as an object; its members are ignored.
void from_json(const nlohmann::json& json, ConcreteGoal& goal);

using ConcreteGoalScriptable = GenericGoalScriptable<ConcreteGoal>;
