#pragma once
// The stage reward animation: a booster icon flies from the board to its button and shrinks away.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "gameplay/boosters_manager.h"

class ScoreBooster : public engine::Component {
public:
    // Shows the icon of `type` and flies it to that booster's button.
    void Active(BoostersManager::BoosterTypesMM type);
    int TimesShown() const { return timesShown; }

    engine::Handle<engine::GameObject> heartUI;  // where the icons fly: the buttons' objects
    engine::Handle<engine::GameObject> bombUI;
    engine::Handle<engine::GameObject> bomb;  // the icons
    engine::Handle<engine::GameObject> heart;

private:
    engine::Routine Flight(engine::Handle<engine::GameObject> icon, engine::Handle<engine::GameObject> button);
    int timesShown = 0;
};
