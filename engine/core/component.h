#pragma once
// Base of every scene component. The engine calls the virtual callbacks below in the order written down
// in engine/core/engine.cpp (Engine::RunFrame); override the ones a component needs.
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <vector>

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Contact;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& Owner() const { return *owner; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started; }

    template <typename T>
    T* GetComponent() const;

    // Starts a routine on this component: it runs at once up to its first wait. Refused (logged) when the
    // object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Asks for destruction of this component alone at the end of the frame.
    static void Destroy(Component* component);

    // Lifecycle callbacks.
    virtual void OnCreate() {}                              // once, when added to an active object or at first activation
    virtual void OnEnable() {}                              // each time it becomes active and enabled
    virtual void OnDisable() {}                             // each time it stops being active and enabled, and before OnDestroy
    virtual void OnStart() {}                               // once, before its first frame callback
    virtual void OnUpdate() {}                              // every frame
    virtual void OnLateUpdate() {}                          // every frame, after per-frame work and routines
    virtual void OnFixedUpdate() {}                         // every physics step, before the world is stepped
    virtual void OnContactBegin(const Contact& contact) {}  // once per new touch, after the physics step
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}  // every physics step for every body inside
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnAppPause(bool paused) {}
    virtual void OnAppFocus(bool focused) {}
    virtual void OnAppQuit() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;
    GameObject* owner = nullptr;
    bool enabled = true;
    bool created = false;       // OnCreate has run
    bool enableCalled = false;  // OnEnable ran and OnDisable has not run since
    bool started = false;
    bool startPending = false;
};

}  // namespace engine

#include "engine/core/game_object.h"

namespace engine {
template <typename T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
}  // namespace engine
