/*
 * Keeps the switch marks of the registered screens and shows or hides them together. Sets whose
 * marks are all gone are dropped before each use, so the list does not grow as screens come and
 * go.
 */
#include "services/audio_haptics/switch_marks.h"

#include "engine/core/game_object.h"
#include "engine/core/key_value_store.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<SwitchMarkSet>& Sets() {
    static std::vector<SwitchMarkSet> sets;
    return sets;
}

// A set goes only when all four handles are empty; in a partly live set, Show skips the empty
// ones.
void Prune() {
    auto& sets = Sets();
    sets.erase(
        std::remove_if(sets.begin(), sets.end(),
                       [](const SwitchMarkSet& s) { return !s.soundOn && !s.soundOff && !s.vibrationOn && !s.vibrationOff; }),
        sets.end());
}

void Show(const engine::Handle<engine::GameObject>& mark, bool shown) {
    if (mark) mark->SetActive(shown);
}
}  // namespace

void SwitchMarks::Register(const SwitchMarkSet& marks) {
    Prune();
    Sets().push_back(marks);
    ShowMusic(engine::Store::GetInt("music", 0) == 1);
    ShowVibration(engine::Store::GetInt("Vibration", 0) == 1);
}

void SwitchMarks::ShowMusic(bool on) {
    Prune();
    for (const SwitchMarkSet& s : Sets()) {
        Show(s.soundOn, on);
        Show(s.soundOff, !on);
    }
}

void SwitchMarks::ShowVibration(bool on) {
    Prune();
    for (const SwitchMarkSet& s : Sets()) {
        Show(s.vibrationOn, on);
        Show(s.vibrationOff, !on);
    }
}

// Two different fallbacks tell a stored -1 from a missing key: a stored -1 fails the first test
// but passes the second, while a missing key returns both fallbacks and fails both.
bool StoredSwitch::IsStored(const std::string& key) {
    // A value of another kind reads as the fallback, whichever it is.
    return engine::Store::GetInt(key, -1) != -1 || engine::Store::GetInt(key, -2) != -2;
}

void StoredSwitch::EnsureStored(const std::string& key) {
    if (!IsStored(key)) engine::Store::SetInt(key, 1);
}
