#pragma once
// Base of scene components that exist once and keep the first one: a second component created while a
// live instance exists destroys its own object. Instance creates one on a new object ("<Type> Instance")
// when there is none; it does not search the scene.
//
// Derived classes that override OnCreate call SingletonMono<T>::OnCreate() first and stop when
// IsBeingDestroyed() is then true. `PersistOnSceneLoad` is read in OnCreate, so a scene sets it before
// the object is activated. The handle it keeps is the type's SceneInstance slot, which the engine clears
// when it goes away.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_instance.h"
#include "engine/core/world.h"
#include "services/type_name.h"

#include <string>

template <typename T>
class SingletonMono : public engine::Component {
public:
    bool PersistOnSceneLoad = false;  // set on the scene object

    static T* Instance() {
        if (!engine::SceneInstance<T>::Get()) {
            auto* object = engine::GameObject::Create(std::string(detail::TypeName<T>()) + " Instance");
            engine::SceneInstance<T>::Claim(object->template AddComponent<T>());
        }
        return engine::SceneInstance<T>::Get();
    }

    void OnCreate() override {
        if (!engine::SceneInstance<T>::Claim(static_cast<T*>(this))) {
            engine::GameObject::Destroy(&Owner());
            return;
        }
        if (PersistOnSceneLoad) engine::DontDestroyOnLoad(&Owner());
    }
};
