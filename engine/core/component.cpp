/*
 * Forwards changes of enabling, routines and destruction to the current world, so these calls need
 * one to exist; the component itself keeps only its flags and owner.
 */
#include "engine/core/component.h"

#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner->GetTransform(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    World::Current().OnComponentEnabledChanged(this);
}

// The owner is null until the component is attached, so it is tested before use.
bool Component::IsActiveAndEnabled() const { return enabled && owner && owner->ActiveInHierarchy() && IsAlive(); }

RoutineHandle Component::StartRoutine(Routine routine) { return World::Current().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { World::Current().StopRoutine(handle); }
void Component::StopAllRoutines() { World::Current().StopRoutinesOf(this); }

void Component::Destroy(Component* component) {
    if (component) World::Current().QueueDestroy(component);
}

}  // namespace engine
