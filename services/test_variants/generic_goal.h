#pragma once
// Base of the per-level goals that goal assets (GenericGoalScriptable) list.
class GenericGoal {
public:
    virtual ~GenericGoal() = default;
};
