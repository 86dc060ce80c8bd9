#pragma once
// The front that buttons call to switch the music (and the sound effects with it) on or off and to
// change tracks; the newest front is the instance.
#include "engine/core/component.h"

#include <cstdint>

class MusicPlayInterface : public engine::Component {
public:
    static MusicPlayInterface* Instance();

    // Stores `value` under "music" (1 on, 0 off), resumes or pauses the music and shows the music marks.
    void UpdateState(int32_t value);
    void MusicOn() { UpdateState(1); }
    void MusicOff() { UpdateState(0); }
    void PlayGameMusic();
    void PlayMenuMusic();

    void OnCreate() override;
    void OnDestroy() override;
    void OnStart() override;
};
