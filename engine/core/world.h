#pragma once
// Everything alive in the engine: scene objects, components, scenes, routines and the deferred work of
// the frame (starts, destructions, scene loads). One World per Engine; game code reaches it through the
// static faces (GameObject::Create, SceneManager, Component::StartRoutine ...).
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

#include <coroutine>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Clock;

class World {
public:
    explicit World(Clock& clock);
    ~World();

    // Objects.
    GameObject* CreateObject(std::string name, Transform* parent);
    void QueueDestroy(GameObject* object);
    void QueueDestroy(Component* component);
    void MarkSurvivesSceneLoads(GameObject* object);
    bool SurvivesSceneLoads(const GameObject* object) const;
    // Every live object, roots of each loaded scene in order, then the surviving roots; depth first.
    void ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive = true) const;
    template <typename T>
    T* FindComponent(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindComponents(bool includeInactive = false) const;

    // Components, in creation order; entries of destroyed components are null until compacted.
    const std::vector<Component*>& AllComponents() const { return components; }

    // Called by GameObject and Component.
    void OnComponentAttached(Component* c);
    void OnActiveChanged(GameObject* object);
    void OnComponentEnabledChanged(Component* c);

    // Frame phases, called by Engine::RunFrame.
    void RunPendingStarts();
    void CallFixedUpdate();
    void CallUpdate();
    void CallLateUpdate();
    void ResumeRoutines();            // frames, seconds and conditions
    void ResumeEndOfFrameRoutines();  // WaitEndOfFrame
    void ProcessDestroyQueue();
    void ProcessSceneRequests();
    void Broadcast(void (Component::*callback)(bool), bool value);
    void BroadcastQuit();
    // Destroys everything (shutdown and tests).
    void DestroyAll();

    // Routines.
    RoutineHandle StartRoutine(Component* owner, Routine routine, uint64_t parent = 0);
    uint64_t StartNestedRoutine(std::coroutine_handle<Routine::promise_type> child);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component* owner);
    bool IsRoutineRunning(uint64_t id) const;
    int RunningRoutineCount() const;
    void SuspendCurrent(WaitState wait);  // called by the awaiters
    // Conditions of WaitUntil awaiters, kept here between the awaiter's creation and its suspension.
    uint64_t StashCondition(std::function<bool()> condition);
    std::function<bool()> TakeCondition(uint64_t ticket);

    // Scenes.
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<SceneEntry> buildList;
    void RequestLoad(int buildIndex, LoadSceneMode mode);
    void RequestUnload(const std::string& name);
    Scene* ActiveScene() const { return activeScene; }
    std::vector<Scene*> LoadedScenes() const;
    Event<Scene*, LoadSceneMode> sceneLoaded;
    Scene* SurvivorScene() const { return survivors.get(); }

    static World& Current();

private:
    struct RoutineEntry {
        uint64_t id;
        std::coroutine_handle<Routine::promise_type> handle;
        Component* owner;
        std::shared_ptr<ObjectLife> ownerLife;
        uint64_t parent;
        int64_t suspendedFrame;
        bool stopped = false;
        bool running = false;
    };
    void Resume(RoutineEntry& e);
    void CollectFinishedRoutines();
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c, bool detach);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void RemoveFromScene(GameObject* object);
    void LoadNow(int buildIndex, LoadSceneMode mode);
    void UnloadNow(Scene* scene);

    Clock& clock;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> components;
    std::vector<Component*> pendingStarts;
    std::vector<GameObject*> destroyObjects;
    std::vector<Component*> destroyComponents;
    bool componentsDirty = false;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> survivors;
    std::unique_ptr<Scene> untitled;  // holds objects created before any scene was loaded
    Scene* activeScene = nullptr;
    struct SceneRequest {
        bool unload;
        int buildIndex;
        std::string name;
        LoadSceneMode mode;
    };
    std::vector<SceneRequest> sceneRequests;
    std::vector<std::unique_ptr<RoutineEntry>> routines;
    RoutineEntry* current = nullptr;
    std::map<uint64_t, std::function<bool()>> stashedConditions;
    uint64_t nextConditionTicket = 1;
    uint64_t nextRoutineId = 1;
};

template <typename T>
T* World::FindComponent(bool includeInactive) const {
    T* found = nullptr;
    ForEachObject([&](GameObject& o) {
        if (found || (!includeInactive && !o.ActiveInHierarchy())) return;
        for (auto& c : o.Components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->IsBeingDestroyed()) {
                found = t;
                return;
            }
    });
    return found;
}

template <typename T>
std::vector<T*> World::FindComponents(bool includeInactive) const {
    std::vector<T*> out;
    ForEachObject([&](GameObject& o) {
        if (!includeInactive && !o.ActiveInHierarchy()) return;
        for (auto& c : o.Components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->IsBeingDestroyed()) out.push_back(t);
    });
    return out;
}

// Finds the first live component of type T in the loaded scenes (and among the survivors).
template <typename T>
T* FindAnyComponent(bool includeInactive = false) {
    return World::Current().FindComponent<T>(includeInactive);
}
template <typename T>
std::vector<T*> FindAllComponents(bool includeInactive = false) {
    return World::Current().FindComponents<T>(includeInactive);
}

// Marks an object (a root) to survive scene loads; a child is moved to the root first.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
