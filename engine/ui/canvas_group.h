#pragma once
// Settings shared by a whole subtree: an alpha that multiplies every colour below (popups fade with it),
// and switches for interaction and for catching presses. Groups nest: alphas multiply, and any group
// that turns interaction or raycasts off wins, unless a group ignores its parents.
#include "engine/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha = 1;             // 0..1
    bool interactable = true;    // false: buttons and sliders below ignore presses and show disabled
    bool blocksRaycasts = true;  // false: presses pass through every element below
    bool ignoreParentGroups = false;

    // False when an enabled group at or above `object` turns interaction off.
    static bool AllowsInteraction(const GameObject& object);
};

}  // namespace engine
