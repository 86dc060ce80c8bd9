#pragma once
// The plain (non-component) managers of the game. Each keeps its single instance in a static `Instance`,
// set by Initialize.
class IManager {
public:
    virtual ~IManager() = default;
    virtual void Initialize() = 0;
};
