/*
 * Scene object operations that need the world. Creation, destruction and searches go through the
 * current World, while SetActive and Attach change the object's own state first and then notify
 * it.
 */
#include "engine/core/game_object.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(std::string name) : name(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Current().CreateObject(std::move(name), parent);
}

void GameObject::Destroy(GameObject* object) {
    if (object) World::Current().QueueDestroy(object);
}

GameObject* GameObject::Find(std::string_view name) {
    GameObject* found = nullptr;
    World::Current().ForEachObject(
        [&](GameObject& o) {
            // The callback returns nothing to end the walk, so the test of found keeps a later
            // match from replacing the first.
            if (!found && !o.IsBeingDestroyed() && o.name == name) found = &o;
        },
        false);
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    World::Current().ForEachObject(
        [&](GameObject& o) {
            if (!found && !o.IsBeingDestroyed() && o.tag == tag) found = &o;
        },
        false);
    return found;
}

std::vector<GameObject*> GameObject::FindAllWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    World::Current().ForEachObject(
        [&](GameObject& o) {
            if (!o.IsBeingDestroyed() && o.tag == tag) out.push_back(&o);
        },
        false);
    return out;
}

void GameObject::SetActive(bool active) {
    if (activeSelf == active) return;
    activeSelf = active;
    // Only the object's own flag has changed here; activeInHierarchy is left to the code behind
    // this call.
    World::Current().OnActiveChanged(this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner and the list entry are set before the world is told, so code run from there can
    // already reach the object and find the component.
    raw->owner = this;
    components.push_back(std::move(component));
    World::Current().OnComponentAttached(raw);
}

}  // namespace engine
