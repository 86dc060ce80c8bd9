#pragma once
// Base of scene components that exist once and keep the first one: a second component created while a
// live instance exists destroys its own object. Instance creates one on a new object ("<Type> Instance")
// when there is none; it does not search the scene.
//
// Derived classes that override OnCreate call SingletonMono<T>::OnCreate() first and stop when
// IsBeingDestroyed() is then true. `PersistOnSceneLoad` is read in OnCreate, so a scene sets it before
// the object is activated.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "services/type_name.h"

#include <string>

template <typename T>
class SingletonMono : public engine::Component {
public:
    bool PersistOnSceneLoad = false;  // set on the scene object

    static T* Instance() {
        if (!instance) {
            auto* object = engine::GameObject::Create(std::string(detail::TypeName<T>()) + " Instance");
            instance = object->template AddComponent<T>();
        }
        return instance.Get();
    }

    void OnCreate() override {
        if (instance && instance.Get() != this) {
            engine::GameObject::Destroy(&Owner());
            return;
        }
        instance = static_cast<T*>(this);
        if (PersistOnSceneLoad) engine::DontDestroyOnLoad(&Owner());
    }

protected:
    static inline engine::Handle<T> instance;
};
