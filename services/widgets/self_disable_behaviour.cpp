/*
 * Deactivates the object that owns the component, on request.
 */
#include "services/widgets/self_disable_behaviour.h"

#include "engine/core/game_object.h"

void SelfDisableBehaviour::SelfDisable() { Owner().SetActive(false); }
