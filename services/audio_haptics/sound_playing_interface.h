#pragma once
// The front through which the game and its buttons play sound effects; it forwards to the live
// SoundsController and does nothing without one. The newest front is the instance.
#include "engine/core/component.h"

#include <cstdint>

class SoundPlayingInterface : public engine::Component {
public:
    static SoundPlayingInterface* Instance();

    void PlaySoundButtonClick();
    void PlaySoundLose();
    // The merge chime of a new cube of `number`.
    void PlaySoundMerge(int32_t number);

    void OnCreate() override;
    void OnDestroy() override;
};
