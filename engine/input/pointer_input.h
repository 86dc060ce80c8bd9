#pragma once
// The queue through which the window (or a test) hands raw pointer input to the UI event system.
#include "engine/core/math.h"

#include <functional>
#include <vector>

namespace engine {

struct RawPointerEvent {
    enum class Type { Down, Move, Up };
    Type type;
    Vec2 position;  // screen pixels, bottom-left origin
    int pointerId = 0;
};

class PointerInput {
public:
    static void Queue(const RawPointerEvent& e);
    // Takes the queued events (the UI event system calls it at the start of each frame).
    static std::vector<RawPointerEvent> Drain();
    static void Clear();
    static Vec2 ScreenSize();
    static void SetScreenSize(Vec2 size);
};

}  // namespace engine
