#pragma once
// Base of scene components that exist once: Instance finds the live component of type T in the loaded
// scenes, or creates one on a new object named after the type that survives scene loads.
//
//   class GameDataManager : public Singleton<GameDataManager> { ... };
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "services/type_name.h"

#include <string>

template <typename T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (!instance) {
            instance = engine::FindAnyComponent<T>();
            if (!instance) {
                // Only a component created here is marked; one found in a scene stays with its scene.
                auto* object = engine::GameObject::Create(std::string(detail::TypeName<T>()));
                instance = object->template AddComponent<T>();
                engine::DontDestroyOnLoad(object);
            }
        }
        return instance.Get();
    }

protected:
    static inline engine::Handle<T> instance;
};
