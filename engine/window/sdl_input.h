#pragma once
// Translation of SDL input to the engine's: keys, and positions from window units (top-left origin) to
// drawable pixels (bottom-left origin). Private to engine/window.
#include "engine/core/application.h"
#include "engine/core/math.h"

#include <SDL.h>

#include <map>

namespace engine::window {

KeyCode KeyFromSdl(SDL_Keycode key);
// A mouse position in window units to screen pixels.
Vec2 WindowToScreen(Vec2 windowPos, Vec2 windowSize, Vec2 drawableSize);
// A touch position (0..1 of the window, top-left origin) to screen pixels.
Vec2 TouchToScreen(Vec2 normalized, Vec2 drawableSize);

// Small pointer ids for fingers: the first finger down is 0, the next free id after it, and so on.
class FingerIds {
public:
    int Press(SDL_FingerID finger);
    int Find(SDL_FingerID finger) const;  // -1 when the finger is not down
    int Release(SDL_FingerID finger);     // its id, -1 when the finger was not down
    void Clear() { ids.clear(); }

private:
    std::map<SDL_FingerID, int> ids;
};

}  // namespace engine::window
