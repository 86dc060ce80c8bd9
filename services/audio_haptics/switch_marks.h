#pragma once
// The on and off marks of the music and vibration switches on the screens that are loaded (the main
// screen and the pause screen). Each screen registers its marks when it is built; marks of an unloaded
// screen read as none and are skipped.
//
// StoredSwitch reads the two switch settings of the key-value store ("music", "Vibration"): a stored
// value that is not a whole number reads as missing, so it takes its default and is written afresh.
#include "engine/core/object.h"

#include <string>

namespace engine {
class GameObject;
}

struct SwitchMarkSet {
    engine::Handle<engine::GameObject> soundOn, soundOff, vibrationOn, vibrationOff;
};

class SwitchMarks {
public:
    // Adds the marks of a screen and shows them as the stored switches say.
    static void Register(const SwitchMarkSet& marks);
    static void ShowMusic(bool on);
    static void ShowVibration(bool on);
};

class StoredSwitch {
public:
    // True when `key` holds a whole number.
    static bool IsStored(const std::string& key);
    // Writes 1 under `key` unless it holds a whole number.
    static void EnsureStored(const std::string& key);
};
