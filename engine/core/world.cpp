/*
 * Owns the game objects, scenes and running routines, and drives components through their
 * callbacks. An active component goes through ActivateComponent, waits in pendingStarts for
 * RunPendingStarts, and only then receives the per-frame calls. Destruction and scene changes are
 * queued and carried out later by ProcessDestroyQueue and ProcessSceneRequests, so a callback does
 * not pull objects away from under its caller. Routines share one list, and `current` names the
 * one being run, which is how a wait or a nested start finds its entry.
 */
#include "engine/core/world.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {
World* currentWorld = nullptr;
}

World& World::Current() {
    // The assert vanishes under NDEBUG, so a World must exist before this is called.
    assert(currentWorld && "no engine is running");
    return *currentWorld;
}

World::World(Clock& clock) : clock(clock) {
    // The two permanent scenes are held apart from `scenes`, so LoadedScenes does not report them.
    // Untitled starts as the active one, which gives objects made before any load a scene to land
    // in.
    survivors = std::make_unique<Scene>();
    survivors->name = "DontDestroyOnLoad";
    survivors->loaded = true;
    untitled = std::make_unique<Scene>();
    untitled->name = "Untitled";
    untitled->loaded = true;
    activeScene = untitled.get();
    currentWorld = this;
}

World::~World() {
    // Runs before currentWorld is cleared, so OnDisable and OnDestroy callbacks can still reach
    // this world through Current().
    DestroyAll();
    if (currentWorld == this) currentWorld = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Objects

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    objects.push_back(std::move(object));
    if (parent) {
        raw->scene = parent->Owner().scene;
        // Linked by hand instead of through SetParent: a fresh transform has no old parent to
        // leave, no pose to keep and no kept matrix to forget.
        raw->transform.parent = parent;
        parent->children.push_back(&raw->transform);
        // Under an inactive parent the object starts inactive, so OnComponentAttached holds back
        // OnCreate until OnActiveChanged switches it on.
        raw->activeInHierarchy = parent->Owner().activeInHierarchy;
    } else {
        raw->scene = activeScene;
        activeScene->roots.push_back(raw);
    }
    return raw;
}

void World::MarkSurvivesSceneLoads(GameObject* object) {
    if (!IsLive(object)) return;
    // Only roots are listed in a scene, so a child is detached first, keeping its world pose.
    // SetParent then lists it in its old scene's roots, from which RemoveFromScene takes it below.
    if (object->transform.parent) object->transform.SetParent(nullptr, true);
    if (object->scene == survivors.get()) return;
    RemoveFromScene(object);
    object->scene = survivors.get();
    survivors->roots.push_back(object);
    // Children follow their root.
    std::function<void(Transform&)> setScene = [&](Transform& t) {
        t.owner.scene = survivors.get();
        for (Transform* c : t.children) setScene(*c);
    };
    setScene(object->transform);
}

bool World::SurvivesSceneLoads(const GameObject* object) const { return object && object->scene == survivors.get(); }

void World::RemoveFromScene(GameObject* object) {
    if (!object->scene) return;
    auto& roots = object->scene->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), object), roots.end());
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        // Returning before the children are visited skips the whole subtree of an inactive object,
        // not just the object itself.
        if (!o.IsAlive() || (!includeInactive && !o.ActiveInHierarchy())) return;
        fn(o);
        const auto children = o.transform.children;  // fn may add children
        for (Transform* c : children) visit(c->owner);
    };
    auto visitScene = [&](const Scene& s) {
        const auto roots = s.roots;
        for (GameObject* r : roots) visit(*r);
    };
    visitScene(*untitled);
    for (auto& s : scenes)
        if (s->loaded) visitScene(*s);
    visitScene(*survivors);
}

void World::OnComponentAttached(Component* c) {
    components.push_back(c);
    if (c->owner->activeInHierarchy) ActivateComponent(c);
}

void World::ActivateComponent(Component* c) {
    if (!c->created) {
        // Set before the callback, so activity changes made inside OnCreate cannot run it a second
        // time. It is never cleared: OnCreate runs once, while OnEnable and OnDisable may
        // alternate many times.
        c->created = true;
        c->OnCreate();
        if (!c->IsAlive() || c->IsBeingDestroyed()) return;
        if (!c->owner->activeInHierarchy) return;  // OnCreate deactivated its own object
    }
    if (c->enabled && !c->enableCalled) {
        c->enableCalled = true;
        c->OnEnable();
        // OnStart is left to RunPendingStarts. startPending keeps a component that is disabled and
        // enabled again before its start from being queued twice.
        if (!c->started && !c->startPending) {
            c->startPending = true;
            pendingStarts.push_back(c);
        }
    }
}

void World::DeactivateComponent(Component* c) {
    if (c->enableCalled) {
        c->enableCalled = false;
        c->OnDisable();
    }
}

void World::OnActiveChanged(GameObject* root) {
    // Walk the subtree, updating activeInHierarchy, then call the callbacks of the components whose state
    // changed. Callbacks may change activity again; the flags decide what a later walk does.
    std::vector<std::pair<Component*, bool>> changes;
    std::function<void(GameObject&, bool)> walk = [&](GameObject& o, bool parentActive) {
        const bool now = parentActive && o.activeSelf;
        const bool was = o.activeInHierarchy;
        o.activeInHierarchy = now;
        if (now != was)
            for (auto& c : o.components)
                if (!c->IsBeingDestroyed() || !now) changes.emplace_back(c.get(), now);
        for (Transform* t : o.transform.children) walk(t->owner, now);
    };
    const bool parentActive = root->transform.parent ? root->transform.parent->owner.activeInHierarchy : true;
    walk(*root, parentActive);
    for (auto& [c, active] : changes) {
        if (!c->IsAlive()) continue;
        // An earlier callback in this loop may have flipped the object again. An entry that no
        // longer matches the current flag is dropped, as the nested walk has already dealt with
        // that change.
        if (active && c->owner->activeInHierarchy) {
            ActivateComponent(c);
        } else if (!active && !c->owner->activeInHierarchy) {
            DeactivateComponent(c);
            // Routines end when the object goes inactive, not when just the component is disabled:
            // OnComponentEnabledChanged calls DeactivateComponent alone.
            StopRoutinesOf(c);
        }
    }
}

void World::OnComponentEnabledChanged(Component* c) {
    // Nothing to do while the object is inactive: ActivateComponent reads `enabled` when the
    // object comes back.
    if (!c->owner->activeInHierarchy) return;
    if (c->enabled)
        ActivateComponent(c);
    else
        DeactivateComponent(c);
}

void World::QueueDestroy(GameObject* object) {
    if (!IsLive(object) || object->destroyQueued) return;
    // The whole subtree is marked now, but only its top is queued, since DestroyNow recurses.
    // Later requests for a marked child or component return early.
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.destroyQueued = true;
        for (auto& c : o.components) c->destroyQueued = true;
        for (Transform* t : o.transform.children) mark(t->owner);
    };
    mark(*object);
    destroyObjects.push_back(object);
}

void World::QueueDestroy(Component* component) {
    if (!IsLive(component) || component->destroyQueued) return;
    component->destroyQueued = true;
    destroyComponents.push_back(component);
}

// Undoes only what was done: OnDisable follows an OnEnable that ran, and OnDestroy an OnCreate
// that ran. A component whose object was never active gets neither.
void World::DestroyComponentNow(Component* c, bool detach) {
    if (!c->IsAlive()) return;
    if (c->enableCalled) {
        c->enableCalled = false;
        c->OnDisable();
    }
    if (c->created) c->OnDestroy();
    StopRoutinesOf(c);
    auto it = std::find(components.begin(), components.end(), c);
    // Nulling the slot leaves the other entries at their indices, and ForEachRunning skips nulls.
    // ProcessDestroyQueue compacts the list once after the whole batch.
    if (it != components.end()) *it = nullptr;
    componentsDirty = true;
    std::erase(pendingStarts, c);
    c->MarkDead();
    if (detach) {
        auto& list = c->owner->components;
        auto pos = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
        if (pos != list.end()) list.erase(pos);  // frees the component
    }
}

void World::DestroyNow(GameObject* object) {
    if (!object->IsAlive()) return;
    object->destroyQueued = true;
    // Children first, so a parent's OnDestroy sees no half-destroyed children of its own.
    const auto children = object->transform.children;
    for (Transform* t : children) DestroyNow(&t->owner);
    for (auto& c : object->components) {
        c->destroyQueued = true;
        // Not detached one by one, since that would erase from the list being walked; the clear
        // below frees them together.
        DestroyComponentNow(c.get(), false);
    }
    object->components.clear();
    if (Transform* p = object->transform.parent) {
        std::erase(p->children, &object->transform);
        object->transform.parent = nullptr;
        object->transform.Moved();
    } else {
        RemoveFromScene(object);
    }
    object->MarkDead();
    auto it = std::find_if(objects.begin(), objects.end(), [object](auto& p) { return p.get() == object; });
    if (it != objects.end()) objects.erase(it);
}

void World::ProcessDestroyQueue() {
    // OnDestroy may ask for more destruction; keep going until nothing is queued.
    while (!destroyObjects.empty() || !destroyComponents.empty()) {
        auto comps = std::move(destroyComponents);
        destroyComponents.clear();
        // Components go before objects: when a component and its object are queued in the same
        // frame, destroying the object first would free the component and leave its pointer
        // dangling in this batch.
        for (Component* c : comps) DestroyComponentNow(c, true);
        auto objs = std::move(destroyObjects);
        destroyObjects.clear();
        for (GameObject* o : objs)
            if (o->IsAlive()) DestroyNow(o);
    }
    if (componentsDirty) {
        std::erase(components, nullptr);
        componentsDirty = false;
    }
}

void World::DestroyAll() {
    // Dropped first, so that no pending load is left over from before the teardown.
    sceneRequests.clear();
    for (auto& s : scenes)
        if (s->loaded) UnloadNow(s.get());
    for (Scene* s : {untitled.get(), survivors.get()}) {
        const auto roots = s->roots;
        for (GameObject* r : roots) QueueDestroy(r);
    }
    ProcessDestroyQueue();
    // Frames of routines that have not been collected yet are freed here, after the owners'
    // OnDestroy has run.
    for (auto& r : routines)
        if (r->handle) r->handle.destroy();
    routines.clear();
    stashedConditions.clear();
    objects.clear();
    components.clear();
    pendingStarts.clear();
}

// ---------------------------------------------------------------------------------------------------
// Frame phases

void World::RunPendingStarts() {
    // OnStart may create components that also want their start this frame.
    while (!pendingStarts.empty()) {
        auto batch = std::move(pendingStarts);
        pendingStarts.clear();
        for (Component* c : batch) {
            if (!IsLive(c)) continue;
            // Cleared before the activity check, so that a component skipped while disabled can be
            // queued again by ActivateComponent.
            c->startPending = false;
            if (c->started) continue;
            if (!c->IsActiveAndEnabled()) continue;  // it asks again when it is next enabled
            c->started = true;
            c->OnStart();
        }
    }
}

namespace {
template <typename F>
void ForEachRunning(const std::vector<Component*>& list, F&& f) {
    // New components append to the list; they get their first call next frame, after their start.
    const size_t n = list.size();
    // Goes by index, not iterator: a callback may attach components, and the append can reallocate
    // the list.
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->HasStarted() && !c->IsBeingDestroyed() && c->IsActiveAndEnabled()) f(c);
    }
}
}  // namespace

void World::CallFixedUpdate() {
    ForEachRunning(components, [](Component* c) { c->OnFixedUpdate(); });
}
void World::CallUpdate() {
    ForEachRunning(components, [](Component* c) { c->OnUpdate(); });
}
void World::CallLateUpdate() {
    ForEachRunning(components, [](Component* c) { c->OnLateUpdate(); });
}

void World::Broadcast(void (Component::*callback)(bool), bool value) {
    const auto list = components;
    for (Component* c : list)
        if (IsLive(c) && c->IsActiveAndEnabled()) (c->*callback)(value);
}

void World::BroadcastQuit() {
    const auto list = components;
    // Asks only for `created`, unlike Broadcast, so disabled components and those on inactive
    // objects hear about the quit too.
    for (Component* c : list)
        if (IsLive(c) && c->created) c->OnAppQuit();
}

// ---------------------------------------------------------------------------------------------------
// Routines

RoutineHandle World::StartRoutine(Component* owner, Routine routine, uint64_t parent) {
    if (!routine.Valid()) return {};
    if (!IsLive(owner) || !owner->owner->activeInHierarchy) {
        Log::Error("A routine cannot start on '{}': the object is inactive or destroyed", owner ? owner->owner->Name() : "");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId++;
    // From here the entry owns the coroutine frame. CollectFinishedRoutines or DestroyAll destroys
    // it.
    entry->handle = routine.Release();
    entry->owner = owner;
    entry->ownerLife = owner->Life();
    entry->parent = parent;
    entry->suspendedFrame = clock.frameCount;
    RoutineEntry* raw = entry.get();
    const uint64_t id = raw->id;
    // Listed before it first runs, so that code inside the routine can already look it up or stop
    // it by id.
    routines.push_back(std::move(entry));
    Resume(*raw);  // runs up to its first wait
    return RoutineHandle{id};
}

uint64_t World::StartNestedRoutine(std::coroutine_handle<Routine::promise_type> child) {
    // Without a running routine there is no owner to attach the child to, so its frame is
    // destroyed here, as nothing else would free it.
    if (!current) {
        child.destroy();
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId++;
    entry->handle = child;
    // Sharing the owner lets StopRoutinesOf catch the child without following parents, and the
    // parent id lets StopRoutine reach it.
    entry->owner = current->owner;
    entry->ownerLife = current->ownerLife;
    entry->parent = current->id;
    entry->suspendedFrame = clock.frameCount;
    RoutineEntry* raw = entry.get();
    routines.push_back(std::move(entry));
    Resume(*raw);
    return raw->id;
}

void World::Resume(RoutineEntry& e) {
    if (e.stopped || !e.handle || e.handle.done()) return;
    // Calls nest: a routine that starts another one runs it from inside its own resume. Restoring
    // the previous entry afterwards makes SuspendCurrent record the next wait on the outer routine
    // again.
    RoutineEntry* saved = current;
    current = &e;
    e.running = true;
    // Cleared before resuming, so that a wait already served cannot be taken for the next one.
    e.handle.promise().wait = {};
    e.handle.resume();
    e.running = false;
    current = saved;
}

void World::SuspendCurrent(WaitState wait) {
    if (!current) return;
    // The frame stamp is what keeps a timed or next-frame wait from ending in the frame it began.
    current->suspendedFrame = clock.frameCount;
    current->handle.promise().wait = std::move(wait);
}

uint64_t World::StashCondition(std::function<bool()> condition) {
    const uint64_t ticket = nextConditionTicket++;
    stashedConditions.emplace(ticket, std::move(condition));
    return ticket;
}

std::function<bool()> World::TakeCondition(uint64_t ticket) {
    auto it = stashedConditions.find(ticket);
    if (it == stashedConditions.end()) return {};
    // Moved out and erased, so a ticket works once; an unknown or used ticket yields an empty
    // function.
    std::function<bool()> condition = std::move(it->second);
    stashedConditions.erase(it);
    return condition;
}

void World::StopRoutine(RoutineHandle handle) {
    for (auto& r : routines) {
        if (r->id == handle.id && !r->stopped) {
            // Only marks the entry; the frame is destroyed later by CollectFinishedRoutines, so a
            // routine can stop itself while running. If 5 started 6 and 6 started 7, stopping 5
            // reaches all three, and the `stopped` test ends the recursion.
            r->stopped = true;
            // Nested routines stop with their parent.
            for (auto& child : routines)
                if (child->parent == r->id) StopRoutine(RoutineHandle{child->id});
        }
    }
}

void World::StopRoutinesOf(const Component* owner) {
    for (auto& r : routines)
        if (r->owner == owner) r->stopped = true;
}

bool World::IsRoutineRunning(uint64_t id) const {
    // A finished routine reads as not running whether or not its entry has been collected, so a
    // waiter gets the same answer either way.
    for (auto& r : routines)
        if (r->id == id) return !r->stopped && r->handle && !r->handle.done();
    return false;
}

int World::RunningRoutineCount() const {
    int n = 0;
    for (auto& r : routines)
        if (!r->stopped && r->handle && !r->handle.done()) ++n;
    return n;
}

void World::ResumeRoutines() {
    // Routines started during this pass land beyond n. They have already run to their first wait
    // and are looked at in the next pass.
    const size_t n = routines.size();
    for (size_t i = 0; i < n && i < routines.size(); ++i) {
        RoutineEntry* e = routines[i].get();
        if (e->stopped || !e->handle || e->handle.done()) continue;
        // The shared life record tells that the owner is gone without touching the raw owner
        // pointer, which may no longer be valid.
        if (!e->ownerLife->object) {
            e->stopped = true;
            continue;
        }
        const WaitState& w = e->handle.promise().wait;
        bool due = false;
        switch (w.kind) {
            case WaitKind::None:
            case WaitKind::NextFrame:
                // Suspended in frame 10, a routine is due in frame 11 at the earliest, even if
                // this pass comes round again in frame 10.
                due = e->suspendedFrame < clock.frameCount;
                break;
            case WaitKind::ScaledSeconds:
                // With `until` at 5.0 the routine stays put at 4.98 and is due at 5.01. At a time
                // scale of 0 scaled time stands still and so does this wait, while RealSeconds
                // goes on.
                due = e->suspendedFrame < clock.frameCount && clock.now >= w.until;
                break;
            case WaitKind::RealSeconds:
                due = e->suspendedFrame < clock.frameCount && clock.realNow >= w.until;
                break;
            case WaitKind::EndOfFrame:
                due = false;
                break;
            case WaitKind::Until:
                // An empty condition is never due, so such a routine waits until it is stopped.
                due = e->suspendedFrame < clock.frameCount && w.condition && w.condition();
                break;
            case WaitKind::Routine:
                // No frame test here: the waiter goes on in the first pass that finds the other
                // routine finished, which is this same pass if that one sits earlier in the list.
                due = !IsRoutineRunning(w.routineId);
                break;
        }
        if (due) Resume(*e);
    }
    CollectFinishedRoutines();
}

void World::ResumeEndOfFrameRoutines() {
    const size_t n = routines.size();
    for (size_t i = 0; i < n && i < routines.size(); ++i) {
        RoutineEntry* e = routines[i].get();
        if (e->stopped || !e->handle || e->handle.done() || !e->ownerLife->object) continue;
        // Has no frame test, so a wait begun earlier in this frame ends in this frame. Each entry
        // is visited once, so a routine that waits for the end of the frame again is left for the
        // next pass.
        if (e->handle.promise().wait.kind == WaitKind::EndOfFrame) Resume(*e);
    }
    CollectFinishedRoutines();
}

void World::CollectFinishedRoutines() {
    std::erase_if(routines, [](const std::unique_ptr<RoutineEntry>& r) {
        // Destroying a coroutine that is not suspended is undefined behaviour, so a running one is
        // kept for a later collection even when it is already stopped.
        if (r->running) return false;
        if (r->stopped || !r->handle || r->handle.done()) {
            if (r->handle) r->handle.destroy();
            return true;
        }
        return false;
    });
}

// ---------------------------------------------------------------------------------------------------
// Scenes

void World::RequestLoad(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList.size())) {
        Log::Error("Scene with build index {} is not in the build list", buildIndex);
        return;
    }
    sceneRequests.push_back({false, buildIndex, {}, mode});
}

void World::RequestUnload(const std::string& name) { sceneRequests.push_back({true, -1, name, LoadSceneMode::Single}); }

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes)
        if (s->loaded) out.push_back(s.get());
    return out;
}

void World::ProcessSceneRequests() {
    while (!sceneRequests.empty()) {
        // Taken as a batch, because builders and callbacks may request more scene changes while it
        // runs; the outer loop handles those in the same call.
        auto requests = std::move(sceneRequests);
        sceneRequests.clear();
        for (auto& r : requests) {
            if (r.unload) {
                for (auto& s : scenes)
                    if (s->loaded && s->name == r.name) {
                        UnloadNow(s.get());
                        // One request unloads one scene: of two loaded scenes with the same name,
                        // the earlier one goes. A name that matches nothing is ignored.
                        break;
                    }
            } else {
                LoadNow(r.buildIndex, r.mode);
            }
        }
        ProcessDestroyQueue();
    }
    // Scene records are freed only here, after the loops over `scenes` are done, so the pointers
    // used while unloading stay valid until then.
    std::erase_if(scenes, [](const std::unique_ptr<Scene>& s) { return !s->loaded && s->roots.empty(); });
}

void World::UnloadNow(Scene* scene) {
    const auto roots = scene->roots;
    for (GameObject* r : roots) QueueDestroy(r);
    // The objects are destroyed at once, while the scene still counts as loaded, so their
    // OnDestroy callbacks run before it disappears from LoadedScenes.
    ProcessDestroyQueue();
    scene->loaded = false;
    if (activeScene == scene) activeScene = untitled.get();
}

void World::LoadNow(int buildIndex, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        for (auto& s : scenes)
            if (s->loaded) UnloadNow(s.get());
        // Objects made before any scene load (start-up helpers) go with the first single load too.
        const auto roots = untitled->roots;
        for (GameObject* r : roots) QueueDestroy(r);
        ProcessDestroyQueue();
    }
    auto scene = std::make_unique<Scene>();
    scene->name = buildList[static_cast<size_t>(buildIndex)].name;
    scene->buildIndex = buildIndex;
    scene->loaded = true;
    Scene* raw = scene.get();
    scenes.push_back(std::move(scene));
    Scene* previous = activeScene;
    // CreateObject puts new roots into the active scene, so the switch has to come before the
    // builder runs.
    activeScene = raw;
    if (auto& builder = buildList[static_cast<size_t>(buildIndex)].builder) builder(*raw);
    // An additive load hands the active role back to the scene that had it. If that was Untitled,
    // the new scene keeps the role, so later objects go to a real scene.
    if (mode == LoadSceneMode::Additive && previous && previous->loaded && previous != untitled.get()) activeScene = previous;
    Log::Info("Scene '{}' loaded (build index {}{})", raw->name, buildIndex, mode == LoadSceneMode::Additive ? ", additive" : "");
    // Raised last, so listeners find the scene built and the active scene settled.
    sceneLoaded.Raise(raw, mode);
}

// ---------------------------------------------------------------------------------------------------
// Static faces

void DontDestroyOnLoad(GameObject* object) { World::Current().MarkSurvivesSceneLoads(object); }

}  // namespace engine
