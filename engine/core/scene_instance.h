#pragma once
// The one way a component that exists once is found by others: a static handle per type, claimed by the
// component itself when it is created and given up when it is destroyed. It never creates anything and
// reads as null when no live instance exists (the handle reads as none once its object is destroyed, and
// the engine clears every slot when it goes away, so nothing leaks from one engine run into the next).
//
//   class PoolObjectManager : public engine::Component {
//   public:
//       static PoolObjectManager* Instance() { return engine::SceneInstance<PoolObjectManager>::Get(); }
//       void OnCreate() override { engine::SceneInstance<PoolObjectManager>::Claim(this); }
//       void OnDestroy() override { engine::SceneInstance<PoolObjectManager>::Release(this); }
//   };
//
// Which policy to choose:
//   FirstWins   the first live component stays the instance; Claim returns false for a later one, which
//               usually destroys its own object (managers that survive scene loads: the new scene's copy
//               goes away, the running one keeps its state).
//   NewestWins  the latest created component takes over (scene-bound managers: the freshly loaded scene's
//               copy replaces the one of the scene being unloaded).
//
// Plain classes that keep their own static instance (not scene components) register how it is cleared
// with ResetWithEngine, so that it, too, goes away with the engine:
//
//   std::shared_ptr<SaveManager> SaveManager::Instance;
//   const bool kInstanceReset = engine::ResetWithEngine([] { SaveManager::Instance.reset(); });
#include "engine/core/object.h"

#include <vector>

namespace engine {

enum class InstancePolicy { FirstWins, NewestWins };

namespace detail {
// Clears every SceneInstance slot that was ever claimed. Called by the engine when it is destroyed.
void ResetSceneInstances();
// Registers a slot's clear function once (the first Claim of each type).
void RegisterSceneInstanceReset(void (*reset)());
}  // namespace detail

// Registers `reset`, run by the engine when it is destroyed (after its world is gone), like the slots'
// own clears. Register once per piece of state, usually at static initialisation; always returns true.
bool ResetWithEngine(void (*reset)());

template <typename T, InstancePolicy Policy = InstancePolicy::FirstWins>
class SceneInstance {
public:
    // The live instance, or null.
    static T* Get() { return Slot().Get(); }

    // Makes `self` the instance according to the policy; true when `self` is the instance afterwards.
    static bool Claim(T* self) {
        static const bool registered = (detail::RegisterSceneInstanceReset(&Reset), true);
        (void)registered;
        Handle<T>& slot = Slot();
        if constexpr (Policy == InstancePolicy::FirstWins) {
            if (slot && slot.Get() != self) return false;
        }
        slot = self;
        return true;
    }

    // Gives the slot up when `self` holds it (a destroyed instance that is not the current one changes nothing).
    static void Release(T* self) {
        Handle<T>& slot = Slot();
        if (slot.Get() == self || slot.IsStale()) slot.Reset();
    }

    static void Reset() { Slot().Reset(); }

private:
    static Handle<T>& Slot() {
        static Handle<T> slot;
        return slot;
    }
};

}  // namespace engine
