#pragma once
// Plays a named sound effect on a new SoundPlayer object, when the stored "music" is 1 (a missing key
// counts as off). One for the whole run; it survives scene loads and a later controller removes itself.
//
// Besides the button click and the lose phrase, every merge plays a short chime whose pitch rises with
// the merged number: two semitones per doubling from 4 upwards. The clips are the sound generator's,
// made once; the merge chimes are made per number on first use (pitch is in the samples, as the mixer
// has no per-voice resampling).
#include "engine/core/component.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
}

class SoundsController : public engine::Component {
public:
    enum class SoundName : int32_t { ButtonClick = 0, Lose = 1, Merge = 2 };

    static SoundsController* Instance();

    void Play(SoundName soundName);
    // The merge chime for a new cube of `number`.
    void PlayMerge(int32_t number);

    // The chime's frequency in Hz for `number` (the merge of two 2s gives 4): 660 Hz for 4, two
    // semitones higher for each doubling, at most 24 semitones up.
    static float MergeFrequency(int32_t number);
    // Sound players made since creation (effects asked for while the switch was on).
    int SoundsPlayed() const { return soundsPlayed; }

    std::vector<std::shared_ptr<const engine::AudioClip>> clipsToPlay;  // indexed by SoundName

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Spawn(const char* name, std::shared_ptr<const engine::AudioClip> clip);
    std::map<int, std::shared_ptr<const engine::AudioClip>> mergeClips;  // by semitone step
    int soundsPlayed = 0;
};
