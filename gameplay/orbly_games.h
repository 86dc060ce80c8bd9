#pragma once
// A marker component that scenes can carry; it has no behaviour of its own.
#include "engine/core/component.h"

class OrblyGames : public engine::Component {
public:
    OrblyGames();
};
