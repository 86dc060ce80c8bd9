#pragma once
// One sound effect on its own short-lived object: it survives scene loads and game pauses (its count-down
// runs on unscaled time) and removes its object once the clip has played out.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class SoundPlayer : public engine::Component {
public:
    // Plays `newClip` and starts counting down its length.
    void LoadAndPlay(std::shared_ptr<const engine::AudioClip> newClip);

    engine::Handle<engine::AudioSource> audioSource;  // taken when the component is created
    double timeToRemove = 999.9;                      // seconds left before the object removes itself
    bool tryToRemove = false;                         // counting down

    void OnCreate() override;
    void OnUpdate() override;
};
