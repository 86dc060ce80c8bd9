/*
 * Accepts any JSON object as a goal; for anything else it throws, which
 * GenericGoalScriptable::FromJson catches, discarding the whole asset.
 */
#include "services/test_variants/concrete_goal.h"

void from_json(const nlohmann::json& json, ConcreteGoal&) {
    if (!json.is_object()) throw std::invalid_argument("a goal must be a JSON object");
}
