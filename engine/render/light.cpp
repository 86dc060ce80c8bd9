/*
 * Picks the light by scanning the current world's components anew on each call; the first live,
 * active and enabled one wins, in the world's order.
 */
#include "engine/render/light.h"

#include "engine/core/engine.h"
#include "engine/core/world.h"

namespace engine {

Light* Light::Main() {
    if (!Engine::Exists()) return nullptr;
    for (Component* c : Engine::Current().GetWorld().AllComponents()) {
        auto* light = dynamic_cast<Light*>(c);
        if (IsLive(light) && !light->IsBeingDestroyed() && light->IsActiveAndEnabled()) return light;
    }
    return nullptr;
}

Vec3 Light::Direction() const { return GetTransform().Forward(); }

}  // namespace engine
