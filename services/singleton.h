#pragma once
// Base of scene components that exist once: Instance finds the live component of type T in the loaded
// scenes, or creates one on a new object named after the type that survives scene loads. The handle it keeps is the type's
// SceneInstance slot, which the engine clears when it goes away.
//
//   class GameDataManager : public Singleton<GameDataManager> { ... };
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_instance.h"
#include "engine/core/world.h"
#include "services/type_name.h"

#include <string>

template <typename T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (!engine::SceneInstance<T>::Get()) {
            T* found = engine::FindAnyComponent<T>();
            if (!found) {
                // Only a component created here is marked; one found in a scene stays with its scene.
                auto* object = engine::GameObject::Create(std::string(detail::TypeName<T>()));
                found = object->template AddComponent<T>();
                engine::DontDestroyOnLoad(object);
            }
            engine::SceneInstance<T>::Claim(found);
        }
        return engine::SceneInstance<T>::Get();
    }
};
