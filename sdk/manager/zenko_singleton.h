#pragma once
// The SDK's single-instance base for scene components: Instance finds the live component of type T in
// the loaded scenes, or makes one on a new object named after the type that survives scene loads.
// A component found in a scene is not marked to survive here (the SDK manager marks itself). The handle it keeps is the type's
// SceneInstance slot, which the engine clears when it goes away.
//
//   class ZenkoSDKManager : public ZenkoSDK::Singleton<ZenkoSDKManager> { ... };
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_instance.h"
#include "engine/core/world.h"

#include <string>
#include <string_view>

namespace ZenkoSDK {

namespace detail {
// The bare type name ("ZenkoSDKManager"), read from the compiler's description of this function.
template <typename T>
std::string_view BareTypeName() {
    std::string_view s = __PRETTY_FUNCTION__;
    const size_t begin = s.find("T = ") + 4;
    s = s.substr(begin, s.find_first_of(";]", begin) - begin);
    const size_t colon = s.rfind("::");
    return colon == std::string_view::npos ? s : s.substr(colon + 2);
}
}  // namespace detail

template <typename T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (!engine::SceneInstance<T>::Get()) {
            T* found = engine::FindAnyComponent<T>(true);
            if (!found) {
                auto* object = engine::GameObject::Create(std::string(detail::BareTypeName<T>()));
                found = object->template AddComponent<T>();
                engine::DontDestroyOnLoad(object);
            }
            engine::SceneInstance<T>::Claim(found);
        }
        return engine::SceneInstance<T>::Get();
    }
    // The instance when one is known and alive; never creates one.
    static T* Existing() { return engine::SceneInstance<T>::Get(); }
};

}  // namespace ZenkoSDK
