#pragma once
// The debug menu's cheat switch: once pressed, the run counts as cheated and the game data manager
// ignores every game-configuration update until the app restarts, so a tester's shortcuts never reach
// the player's saved progress.
#include "engine/core/component.h"

class CheatingController : public engine::Component {
public:
    // False when the app starts; nothing in the game sets it back (the engine's end clears it).
    static bool IsCheating;

    // For the overlay's control: marks the run as cheated.
    void Cheat();
};
