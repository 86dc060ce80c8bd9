#pragma once
// Builds the debug overlay of a scene: a small debug button that opens a panel with a camera page
// (offsets edited with held buttons, reset, store, copy and paste) and a page of generic actions
// (stored data, scene and level steps, palettes, boosters, popups, the cheat switch and a keypad that
// renumbers the launcher's cube). Layout and colours come from assets/Datas/DebugMenu.json.
//
// The overlay is part of development builds (the executable's default); a build without
// TWOFOLD_DEVELOPMENT, or "enabled": false in the asset, leaves it out, and the static camera then
// holds its pose without offsets.
#include "engine/core/object.h"

class BoostersManager;
class DebugMenu;
class Player;

struct DebugOverlayTargets {
    engine::Handle<Player> player;
    engine::Handle<BoostersManager> boostersManager;
};

// True in a development build whose asset does not turn the overlay off.
bool DebugOverlayEnabled();

// Builds the overlay into the current scene and returns its menu (the page starts closed).
DebugMenu* BuildDebugOverlay(const DebugOverlayTargets& targets);
