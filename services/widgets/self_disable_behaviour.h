#pragma once
// Switches its own object off; bound to an animation event or a button (a toast that hides itself at
// the end of its animation).
#include "engine/core/component.h"

class SelfDisableBehaviour : public engine::Component {
public:
    void SelfDisable();
};
