/*
 * Turns SDL keys, mouse and touch positions and finger ids into the engine's own terms. The key
 * and position functions depend on their arguments alone; FingerIds keeps a map from each finger
 * that is down to its small id. An id lasts from Press to Release and is then free for another
 * finger.
 */
#include "engine/window/sdl_input.h"

#include <set>

namespace engine::window {

KeyCode KeyFromSdl(SDL_Keycode key) {
    // The offset works because KeyCode, like SDL, keeps its letters in a row: SDLK_c is 2 past
    // SDLK_a and gives KeyCode::A + 2.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    switch (key) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // the phone's back button
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_F1:
            return KeyCode::F1;
        default:
            return KeyCode::None;
    }
}

Vec2 WindowToScreen(Vec2 p, Vec2 windowSize, Vec2 drawableSize) {
    // A window without a size gets scale 1 instead of a division by zero. With a 540x960 window on
    // 1080x1920 pixels both scales are 2, and (100, 200) becomes (200, 1920 - 400 = 1520).
    const float sx = windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f;
    const float sy = windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f;
    return {p.x * sx, drawableSize.y - p.y * sy};
}

Vec2 TouchToScreen(Vec2 n, Vec2 drawableSize) { return {n.x * drawableSize.x, (1.0f - n.y) * drawableSize.y}; }

int FingerIds::Press(SDL_FingerID finger) {
    if (auto it = ids.find(finger); it != ids.end()) return it->second;
    std::set<int> used;
    for (auto& [f, id] : ids) used.insert(id);
    // The lowest free id: with 0 and 2 taken, the next finger gets 1.
    int id = 0;
    while (used.count(id)) ++id;
    ids[finger] = id;
    return id;
}

int FingerIds::Find(SDL_FingerID finger) const {
    auto it = ids.find(finger);
    return it == ids.end() ? -1 : it->second;
}

int FingerIds::Release(SDL_FingerID finger) {
    auto it = ids.find(finger);
    if (it == ids.end()) return -1;
    const int id = it->second;
    ids.erase(it);
    return id;
}

}  // namespace engine::window
